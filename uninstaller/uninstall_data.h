// The uninstall data file as the uninstaller reads it: the sections the
// engine wrote at install time, checked before anything is changed.
#pragma once

#include <optional>
#include <vector>

#include "core/text.h"

namespace kvx::uninstaller {

using text::Text;
using text::TextView;

// One line of a backup set's index: which backup goes back where.
struct BackupLine {
  Text backup;    // the file's name in the set folder
  Text original;  // where it came from
  bool is_64bit = false;
};

struct UninstallData {
  // <PROGRAMINFO>
  Text name;
  Text installed_path;           // INSTALLEDPATH:
  bool remove_program_folder = false;  // REMPROGFOLDER:1
  int bit_mode = 0;              // 64BITMODE: 1 registry too, 2 files only, 0 a 32-bit install
  // <MISCELLANEOUS>
  Text language_number;          // LANGUAGE:
  Text language_name;            // LANGUAGENAME:
  Text overwrite_set;            // OVFOLDERNUM:
  Text system_set;               // SFBFOLDERNUM:
  bool auto_keep_extra_files = false;  // AUTOKEEPEXTRAFILES:1
  Text open_url;                 // OPENURLUNINSTALL: opened after an interactive removal
  // <UNINSTALLFILES>: entries in file order; KEEP: paths; created folders after the flag.
  std::vector<Text> files;
  std::vector<Text> kept;
  std::vector<Text> created_folders;
  std::vector<Text> registry;      // <REGISTRY>, one statement per line
  std::vector<Text> run_programs;  // <RUNPROGRAMS>
  std::vector<Text> parent_folders;  // <REMOVEPROGRAMFOLDERS>, deepest first
  // Lines the integrations (rights, tasks, permissions) will act on; kept as read.
  std::vector<Text> later_lines;
  // The backup sets' index lines, read and checked with the file before anything changes.
  std::vector<BackupLine> overwrite_backups;
  std::vector<BackupLine> system_backups;
};

// Largest data file read; an installation of many files stays far below it.
inline constexpr int64_t kMaxDataFileBytes = 64LL << 20;

struct ReadResult {
  std::optional<UninstallData> data;
  Text problem;  // why the file was refused, for the log and the message
};

// Parses the text of a data file; refuses it when a section is missing or
// unclosed, the end line is missing, or a line cannot be what its section holds.
ReadResult ParseUninstallData(TextView contents);

// A full local path ("X:\...") on the uninstaller's rails (path_rails.h).
bool IsFullPath(TextView path);
bool HasWildcard(TextView path);

}  // namespace kvx::uninstaller
