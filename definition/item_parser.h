// The item sections of the definition: files to install, upgrade files,
// shortcuts, registry statements, uninstall lists, programs to run, licence
// text, publisher and distribution texts. Each section parser takes the
// section's content lines (as they stand in the line table) so it can be
// exercised alone; ParseItemStatements runs them all over the engine context.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/engine_context.h"
#include "core/text.h"
#include "definition/item_records.h"

namespace kvx::definition {

using SectionLines = std::span<const text::Text>;

// A fault in the definition: the run ends with this message (exit code 2).
struct StatementError {
  text::Text message;
};

inline constexpr char16_t kMissingValuesMessage[] =
    u"Setup Error: The Setup definition file is missing some of the values it needs. Setup "
    u"aborted.";
inline constexpr char16_t kKeepLinesMessage[] =
    u"KVXset.dat error: You either specified too many KEEP: statements or tried to use a "
    u"*.something wildcard on a KEEP: item in <UNINSTALLFILES>. You are limited to 10 files to "
    u"not be uninstalled and you cannot use wildcards on any such statements.";
inline constexpr char16_t kSystemFolderWildcardMessage[] =
    u"KVXset.dat error: You cannot use multi-file copy lines (i.e. *.*) with files going into "
    u"the System folder.  You must list any System files one by one.";
inline constexpr char16_t kRegistryStatementWarning[] =
    u"Install Error: One of the registry statements does not have a <VALUE> statement or does "
    u"not have a <TO> statement. Both of these are required. If you want to set the value data "
    u"of a value to nothing, then leave the text after the <TO> statement blank. Installation "
    u"will now continue.";

// Helpers shared by the statement parsers.
namespace stmt {

// A definition line as the parsers see it: markers and keys are found in
// `upper`, values are cut from `trimmed` at the same positions.
struct Line {
  explicit Line(text::TextView raw);
  size_t Find(text::TextView marker, size_t from = 0) const { return upper.find(marker, from); }
  bool Has(text::TextView marker) const { return Find(marker) != text::npos; }
  // Original-case text from `from` up to `to` (npos: to the end).
  text::Text Cut(size_t from, size_t to = text::npos) const;
  // Text after the first occurrence of key; nothing when the key is absent.
  std::optional<text::Text> ValueOf(text::TextView key) const;

  text::Text trimmed;
  text::Text upper;
};

// Leading number rounded half to even; outside 16 bits is a definition error.
int16_t Number16(text::TextView value);
bool Flag(text::TextView value);
// Throws the general definition error when a list already holds `capacity`.
void EnsureRoom(size_t used, size_t capacity);
text::Text DropLeadingBackslash(text::TextView s);
// "(DEFAULT)" in any case names the key's default value, which is empty.
text::Text ValueName(text::TextView name);
// A wildcard copy line aimed at the system folder (given upper-cased).
bool AimsWildcardAtSystemFolder(const Line& line, text::TextView system_folder_upper);

}  // namespace stmt

struct InstallSectionOptions {
  text::Text source_folder;  // the installation source folder
  text::Text system_folder;
  bool reserve_uninstaller = false;  // uninstall support: item 1 is the uninstaller
  bool no_error_file = false;        // "/NOERRORFILE" on the command line
};
std::vector<InstallItem> ParseInstallSection(SectionLines lines,
                                             const InstallSectionOptions& options);

struct UpgradeFilesOptions {
  text::Text system_folder;
  // The block's lines as loaded, before placeholders were inserted; when
  // given, a line that now reads differently also yields an item from its
  // original form.
  SectionLines verbatim;
};
std::vector<UpgradeFileItem> ParseUpgradeFilesSection(SectionLines lines,
                                                      const UpgradeFilesOptions& options);

std::vector<LinkItem> ParseLinksSection(SectionLines lines);

// Told about each set-value statement that is discarded for a missing part.
using StatementWarning = std::function<void(text::TextView message)>;
RegistryStatementLists ParseRegistrySection(SectionLines lines, const StatementWarning& warn);

void ParseUninstallFilesSection(SectionLines lines, std::vector<text::Text>& uninstall_files,
                                std::vector<text::Text>& kept_files);
std::vector<text::Text> ParseUninstallRegistrySection(SectionLines lines);
DisclaimerValues ParseDisclaimerSection(SectionLines lines, text::TextView language_name);
std::vector<RunProgramItem> ParseRunProgramsSection(SectionLines lines);
std::vector<text::Text> ParseUninstallRunProgramsSection(SectionLines lines);
void ParsePublisherInfoSection(SectionLines lines, PublisherTexts& texts);
void ParseDistributionSection(SectionLines lines, PublisherTexts& texts);

// All item sections into context.items, in the definition's order. Lines of
// these sections naming "<UPGRADEFOLDER>" are emptied first when that folder
// is unavailable. A fault ends the run (exit code 2). Runs at the end of the
// second settings pass.
void ParseItemStatements(EngineContext& context);

}  // namespace kvx::definition
