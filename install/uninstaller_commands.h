// What the engine hands to the separate uninstaller program, in one place: the
// command lines it starts it with and the signals it relies on afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "core/text.h"

namespace kvx::install {

using text::Text;
using text::TextView;

// Held by the uninstaller while it works; the engine waits for it to vanish.
inline constexpr char16_t kUninstallMutexName[] = u"KVXUNINSTALL";
// How long the engine waits for the uninstaller's mutex, by the size of the
// data file it works through: seconds when the file is missing, for each size
// band (up to 7000 bytes, 10000, 15000, 35000, below 70000, 100000, 150000,
// 300000) and above.
struct UninstallWaitTable {
  int missing;
  std::array<int, 8> bands;
  int largest;
};
int UninstallWaitSeconds(int64_t data_file_bytes, const UninstallWaitTable& table);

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
