/*
 * Builds the command lines that start the separate uninstaller and picks how long to wait for it
 * from its data file's size. Each command is plain concatenation: a quoted uninstaller path, the
 * data file path, then switches appended in a fixed order.
 */
#include "install/uninstaller_commands.h"

namespace kvx::install {
namespace {

constexpr char16_t kAuto[] = u" /AUTO";
constexpr char16_t kNoShow[] = u" /NS";
constexpr char16_t kNoRegistry[] = u" /NR";

}  // namespace

// The program path is quoted: unquoted, Windows would try "C:\Program.exe"
// and the like first when the folder holds blanks.
Text UninstallString(TextView uninstaller_path, TextView data_file_path) {
  return u"\"" + Text(uninstaller_path) + u"\" " + Text(data_file_path);
}

Text AutoUninstallArguments(TextView data_file_path) { return Text(data_file_path) + kAuto; }

Text AutoUninstallCommand(TextView uninstaller_path, TextView data_file_path) {
  return UninstallString(uninstaller_path, AutoUninstallArguments(data_file_path));
}

Text UpgradeRemovalCommand(TextView old_uninstall_command, bool keep_old_registry) {
  // The switches go after whatever the old command already holds, " /NR" last.
  Text command = Text(old_uninstall_command) + kAuto + kNoShow;
  if (keep_old_registry) command += kNoRegistry;
  return command;
}

Text ProcRegArguments(TextView in_use_folder) { return u" /PROCREG:" + Text(in_use_folder); }

int UninstallWaitSeconds(int64_t data_file_bytes, const UninstallWaitTable& table) {
  // Exclusive upper bounds per band: 12000 bytes fails 7001 and 10001 and returns bands[2]; 300000
  // bytes or more returns largest; a negative size means the file is missing.
  constexpr std::array<int64_t, 8> kBelow = {7001, 10001, 15001, 35001, 70000, 100000, 150000, 300000};
  if (data_file_bytes < 0) return table.missing;
  for (size_t band = 0; band < kBelow.size(); ++band) {
    if (data_file_bytes < kBelow[band]) return table.bands[band];
  }
  return table.largest;
}

}  // namespace kvx::install
