// Parsed item statements of the definition: install items, upgrade files,
// links, registry statements, programs to run and the uninstall lists.
// Lists hold their entries in file order; entry n of the definition's
// numbering is element n - 1, and a list's count is its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"

namespace kvx::definition {

// Room of each list; one entry more is a definition error.
inline constexpr size_t kMaxInstallItems = 4000;  // the reserved uninstaller item included
inline constexpr size_t kMaxUpgradeFileItems = 2000;
inline constexpr size_t kMaxLinkItems = 500;
inline constexpr size_t kMaxRegistryStatementsPerKind = 600;
inline constexpr size_t kMaxUninstallFiles = 3500;
inline constexpr size_t kMaxKeptFiles = 10;
// Undo records of the registry phase are appended later within the same room.
inline constexpr size_t kMaxUninstallRegistry = 2500;
inline constexpr size_t kMaxUninstallRunPrograms = 100;
inline constexpr size_t kMaxRunPrograms = 100;
// Only this many "[KEEP]" prefixes of a file take effect.
inline constexpr size_t kMaxRegistryKeepFlags = 50;

struct InstallItem {
  // Setup source folder + "\" + the source text; may hold a wildcard file
  // name and end in "<RECURSIVE>".
  text::Text source_path;
  // Still holds folder placeholders; folder resolution replaces them.
  text::Text target_path;
  int16_t ErrorMode = 1;     // 1: errors end the install; 0: ignored
  int16_t Overwrite = 0;
  int16_t AccessBits = 0;    // 0, 32 or 64
  int16_t RegisterMode = 0;  // 1 none, 2 as 32-bit, 3 as 64-bit, 4 register
  int16_t UpgradeMode = 0;   // 1 not carried by upgrades; 2 set by the upgrade hand-over
  int16_t Attributes = -1;   // -1 none given; sum of 1 read-only and 2 hidden; 0 normal
};

struct UpgradeFileItem {
  text::Text source;
  text::Text target;
  // How the upgrade carries the file: 0 undecided (temp folder), 1 left to the
  // old uninstaller by editing its data, 2 temp folder by force, 3 stays in place.
  int16_t mode = 0;
};

struct LinkItem {
  text::Text target;
  text::Text location;
  text::Text name;
  text::Text arguments;
  text::Text icon_file;
  text::Text icon_index;           // text number; empty for a web address
  text::Text window_state = u"5";  // "5" normal, "3" maximised, "7" minimised
  bool no_uac = false;
};

// 0 the view the install uses; 64 or 32 forced by "[64BIT]" / "[32BIT]".
enum : int16_t { kRegistryViewDefault = 0, kRegistryView64 = 64, kRegistryView32 = 32 };

// One record type for the four statement kinds; each kind uses the fields
// its grammar has and leaves the others at their defaults.
struct RegistryStatement {
  text::Text key_path;
  text::Text value_name;  // empty: the key's default value
  text::Text data;
  text::Text type = u"STRING";
  std::optional<text::Text> condition;  // absent without "<IF>"
  text::Text using_file;
  int16_t line_number = 0;
  text::Text line;  // the whole trimmed statement line, for the log
  int16_t view = kRegistryViewDefault;
  bool keep = false;
};

struct RegistryStatementLists {
  std::vector<RegistryStatement> create_keys;
  std::vector<RegistryStatement> delete_keys;
  std::vector<RegistryStatement> delete_values;
  std::vector<RegistryStatement> set_values;
};

struct RunProgramItem {
  text::Text command;
  bool wait = true;
  bool run_as_standard_user = false;  // "<NARUNASNA>"
};

// Licence agreement or information text and how to show it.
struct DisclaimerValues {
  text::Text text;  // every plain line followed by CR LF
  int16_t DISCLAIMERTYPE = -1;
  int16_t TEXTTYPE = 0;
  text::Text file;  // for the display language, else the "DEFAULT" one
};

struct PublisherTexts {
  text::Text PUBLISHER;
  text::Text PUBLISHERURL;
  text::Text SUPPORTURL;
  text::Text COMPANYNAME;
  text::Text COMMENTS;
};

struct ItemLists {
  // With uninstall support, element 0 (item 1) is the uninstaller, filled by
  // the install sequence.
  std::vector<InstallItem> install_items;
  std::vector<UpgradeFileItem> upgrade_files;
  std::vector<LinkItem> links;
  RegistryStatementLists registry;
  std::vector<text::Text> uninstall_files;       // files and folders to remove
  std::vector<text::Text> kept_files;            // "KEEP:" lines
  std::vector<text::Text> uninstall_registry;    // statements from their key word on
  std::vector<text::Text> uninstall_run_programs;
  std::vector<RunProgramItem> run_programs;
  DisclaimerValues disclaimer;
  PublisherTexts publisher;
};

}  // namespace kvx::definition
