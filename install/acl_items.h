// ACLITEM blocks: permission changes on files, folders and registry keys made
// by the permissions tool the uninstaller carries, with the permissions saved
// first so that the uninstall can put them back.
#pragma once

#include "core/engine_context.h"
#include "definition/block_records.h"

namespace kvx::install {

inline constexpr char16_t kSetAclToolName[] = u"KVX-SetACL.exe";

// The tool's arguments for a FILE/FOLDER/REGISTRY item: object, type and one
// access entry for the item's account.
text::Text BuildAclCommand(const EngineContext& context, const definition::AclItem& item);

// What a change touches and which parts of its security descriptor it may
// alter, so that exactly those are saved; nullopt for commands whose object
// is not a file, folder or registry key, or whose object cannot be found.
struct AclBackupTarget {
  text::Text object;     // as the command gives it (quotes kept)
  text::Text type;       // "file" or "reg"
  text::Text recursion;  // the word after "-rec", or empty
  text::Text parts;      // "d,s", "d" or "s", then ",o" and ",g"
};
std::optional<AclBackupTarget> AclBackupTargetOf(text::TextView command);

// A new folder under base for one run of the tool, made by this process (a
// folder of that name that already exists is never used) and, when restrict
// is on, closed to everyone but administrators and SYSTEM before anything is
// written into it. Empty when none could be made.
text::Text MakeToolFolder(EngineContext& context, text::TextView base, bool restrict);

// The tool at path is a plain file, not a link that could lead elsewhere.
bool IsPlainToolFile(EngineContext& context, text::TextView path);

// The tool's own log reports a refused access even when it exits with 0.
bool ToolLogReportsAccessDenied(EngineContext& context, text::TextView log_path);

// Phase: every ACLITEM block, its record left as the uninstall data file must
// carry it ("RESTORE" with the restore command, "UNINSTALL" with the built one).
void ProcessAclItems(EngineContext& context);

}  // namespace kvx::install
