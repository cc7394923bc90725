// Shortcuts: program-group, Start-menu, desktop and other links the
// definition lists, with the uninstaller link.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Creates every link item; records each created link for the uninstaller.
void CreateLinks(EngineContext& context);

// --- link scopes ---
enum class LinkScopeSwitch {
  kToCurrentUser = 1,  // every all-users location becomes the current user's
  kToAllUsers = 2,     // the reverse
};
// Rewrites the link items' locations in place: keywords and the shell's
// all-users/current-user folder pairs.
void SwitchLinkScope(EngineContext& context, LinkScopeSwitch mode);
// Sets LinkScope from the keywords the locations use. With
// SHOWLINKCHANGEOPTION: on, mixed scopes or no keyword at all end setup
// (exit code 2).
void ValidateLinkScopes(EngineContext& context);

}  // namespace kvx::install

// --- links that start without an elevation prompt (<NOUAC>) ---
// They wait for the scheduled tasks: until then each does nothing, and the
// <NOUAC> links are made as ordinary links to their programs. (Kept apart
// from kvx::install while the install sequence still has placeholders of the
// same names.)
namespace kvx::install::links {

void PrepareNoUacTasks(EngineContext& context);
bool ExtractIntermediary(EngineContext& context);
void RepointNoUacLinks(EngineContext& context);

}  // namespace kvx::install::links
