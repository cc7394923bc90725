// What the engine hands to the separate uninstaller program, in one place: the
// command lines it starts it with and the signals it relies on afterwards.
#pragma once

#include "core/text.h"

namespace kvx::install {

using text::Text;
using text::TextView;

// Held by the uninstaller while it works; the engine waits for it to vanish.
inline constexpr char16_t kUninstallMutexName[] = u"KVXUNINSTALL";
// The uninstaller's exit code for a failed uninstall.
inline constexpr int kUninstallFailedExitCode = 2;
// Single argument that makes the uninstaller write the permissions tool to the temp folder.
inline constexpr char16_t kGetSetAclArgument[] = u"/GETSETACL";

// The Add/Remove Programs uninstall command: "uninstaller" + " " + data file.
Text UninstallString(TextView uninstaller_path, TextView data_file_path);

// An uninstall that removes without asking: after a cancel once the data file
// exists, and a patch's own uninstall chained into its program's data file.
Text AutoUninstallCommand(TextView uninstaller_path, TextView data_file_path);
// Its arguments alone, for starting the uninstaller by its path.
Text AutoUninstallArguments(TextView data_file_path);

// Removal of the old version in an upgrade, from its recorded uninstall
// command. With keep_old_registry the old registry section stays unprocessed
// because the new version takes its statements over.
Text UpgradeRemovalCommand(TextView old_uninstall_command, bool keep_old_registry);

// Arguments of the restart-time registration run ("KVXExtraProc.exe").
Text ProcRegArguments(TextView in_use_folder);

}  // namespace kvx::install
