// The uninstaller's command line: the data file path, then switches.
#pragma once

#include <vector>

#include "core/text.h"

namespace kvx::uninstaller {

struct UninstallCommand {
  text::Text data_path;
  bool automatic = false;     // "/AUTO": no questions, no windows except fatal errors
  bool no_shell_refresh = false;  // "/NS"
  bool keep_registry = false;     // "/NR": <REGISTRY> stays unprocessed
  // "/GETSETACL" + quoted folder: the permissions tool written into that folder.
  bool get_setacl = false;
  text::Text setacl_folder;
  // "/PROCREG:" + folder (after "/WTS1 " or "/WTS2 " from the logon tasks):
  // registrations after a restart, as KVXExtraProc.exe.
  text::Text in_use_folder;
  // "/CLEANUP": the temp copy that deletes the finished uninstaller and its folders.
  bool cleanup = false;
  std::vector<text::Text> cleanup_paths;
};

// process_command_line as Windows gives it, program path first.
UninstallCommand ReadUninstallCommand(text::TextView process_command_line);

}  // namespace kvx::uninstaller
