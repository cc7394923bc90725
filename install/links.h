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
namespace kvx::install::links {

// Before the task loop: a hidden elevated task item for each <NOUAC> link
// (identical links share one), on an administrator's install.
void PrepareNoUacTasks(EngineContext& context);
// Writes KVXIntermediary.exe into the program folder and reads it back;
// true when it is there whole (then recorded for the uninstaller).
bool ExtractIntermediary(EngineContext& context);
// After the task loop: the links whose task was made point at the
// intermediary program, which runs the task.
void RepointNoUacLinks(EngineContext& context);

}  // namespace kvx::install::links
