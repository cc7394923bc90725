/*
 * Parses an uninstall data file into UninstallData with a line-by-line state machine.
 * ParseUninstallData splits the text into lines and feeds each one to Parser::Line, stopping at
 * the first refused line; Parser::Finish then judges the whole file. The parser tracks the open
 * section, the sections already seen, whether the end line has passed, and the first problem.
 * Known sections send their lines to their own readers, while unknown "<X>" blocks and
 * unrecognised miscellaneous lines are kept in later_lines.
 */
#include "uninstaller/uninstall_data.h"

#include <functional>

#include "install/installed_entries.h"
#include "uninstaller/path_rails.h"

namespace kvx::uninstaller {
namespace {

// The flag inside <UNINSTALLFILES> turns the lines after it into created folders; the end line is
// matched only as a prefix.
constexpr TextView kCreatedFoldersFlag = u"--SETUPCREATEDFOLDERSFLAG--";
constexpr TextView kEndLine = u"*****END OF UNINSTALL DEFINITION FILE";

// kCreated is the part of the files section after the flag, and kOther is an unknown block; seen_
// has one entry per value.
enum class Section { kNone, kProgram, kMisc, kFiles, kCreated, kRegistry, kRun, kParents, kOther };

struct SectionMarker {
  TextView open, close;
  Section section;
};

// kCreated and kOther have no markers of their own.
constexpr SectionMarker kSections[] = {
    {u"<PROGRAMINFO>", u"</PROGRAMINFO>", Section::kProgram},
    {u"<MISCELLANEOUS>", u"</MISCELLANEOUS>", Section::kMisc},
    {u"<UNINSTALLFILES>", u"</UNINSTALLFILES>", Section::kFiles},
    {u"<REGISTRY>", u"</REGISTRY>", Section::kRegistry},
    {u"<RUNPROGRAMS>", u"</RUNPROGRAMS>", Section::kRun},
    {u"<REMOVEPROGRAMFOLDERS>", u"</REMOVEPROGRAMFOLDERS>", Section::kParents},
};

constexpr TextView kRegistryKeys[] = {u"DELETEKEY:", u"SETKEYVALUE:", u"DELETEVALUE:",
                                      u"CREATEKEY:"};

// Splits off "KEY:" and gives the value when the line starts with it.
std::optional<Text> ValueAfter(TextView line, TextView key) {
  if (!text::StartsWithNoCase(line, key)) return std::nullopt;
  // Example: key NAME: and line "name:  App " give "App".
  return text::Trim(line.substr(key.size()));
}

// Statements carry their view marker after the key word; font values are
// recorded with it in front ("[64BIT]DELETEVALUE:..."). Such a line is read
// as the same statement with the marker where the statement grammar has it.
Text ViewMarkerAfterKeyWord(const Text& line) {
  // Example: "[64BIT]DELETEVALUE:HKLM\K" becomes "DELETEVALUE:[64BIT]HKLM\K". A marked line with
  // no known key word comes back unchanged and is later refused as no statement.
  for (TextView marker : {TextView(u"[64BIT]"), TextView(u"[32BIT]")}) {
    if (!text::StartsWithNoCase(line, marker)) continue;
    const TextView rest = TextView(line).substr(marker.size());
    for (TextView key : kRegistryKeys) {
      if (text::StartsWithNoCase(rest, key)) {
        return Text(rest.substr(0, key.size())) + Text(marker) + Text(rest.substr(key.size()));
      }
    }
  }
  return line;
}

class Parser {
 public:
  bool Line(TextView raw) {
    const Text line = text::Trim(raw);
    if (section_ == Section::kNone || section_ == Section::kOther) return Outside(line);
    if (const SectionMarker* open = Closing(line)) {
      // Base lets </UNINSTALLFILES> close the created-folders part too.
      if (open->section != Base(section_)) return Fail(u"section closed out of order: " + line);
      section_ = Section::kNone;
      return true;
    }
    if (Opening(line)) return Fail(u"section opened inside another: " + line);
    // Inside a section, blank lines are skipped only after the marker checks.
    if (line.empty()) return true;
    return Inside(line);
  }

  ReadResult Finish() {
    // The checks run in this order, so only the first reason is given. An unknown block left open
    // at the end counts as closed.
    if (!problem_.empty()) return {std::nullopt, problem_};
    if (section_ != Section::kNone && section_ != Section::kOther)
      return {std::nullopt, u"a section is not closed"};
    for (Section needed : {Section::kProgram, Section::kFiles, Section::kRegistry}) {
      if (!seen_[static_cast<int>(needed)]) return {std::nullopt, u"a required section is missing"};
    }
    if (!ended_) return {std::nullopt, u"the end line is missing"};
    if (!IsFullPath(data_.installed_path)) return {std::nullopt, u"INSTALLEDPATH is not a full path"};
    return {std::move(data_), Text()};
  }

 private:
  static Section Base(Section s) { return s == Section::kCreated ? Section::kFiles : s; }

  static const SectionMarker* Opening(TextView line) {
    for (const auto& marker : kSections)
      if (text::EqualsNoCase(line, marker.open)) return &marker;
    return nullptr;
  }
  static const SectionMarker* Closing(TextView line) {
    for (const auto& marker : kSections)
      if (text::EqualsNoCase(line, marker.close)) return &marker;
    return nullptr;
  }

  bool Fail(Text problem) {
    // Only the first problem is kept; later calls just return false.
    if (problem_.empty()) problem_ = std::move(problem);
    return false;
  }

  // Between sections: the header, the end line and sections of later features.
  bool Outside(const Text& line) {
    // After the end line, only blank lines are allowed.
    if (ended_ && !line.empty()) return Fail(u"text after the end line");
    if (text::StartsWithNoCase(line, kEndLine)) {
      ended_ = true;
      return true;
    }
    if (const SectionMarker* open = Opening(line)) {
      if (seen_[static_cast<int>(open->section)]) return Fail(u"section repeated: " + line);
      seen_[static_cast<int>(open->section)] = true;
      section_ = open->section;
      return true;
    }
    if (Closing(line)) return Fail(u"section closed that was not open: " + line);
    // An unknown "<X>" block belongs to a later feature: its lines are kept.
    if (!line.empty() && line.front() == u'<') section_ = Section::kOther;
    // A line starting with '<' opens an unknown block. Its lines, tags included, go to later_lines
    // until a line of more than two characters with '/' second, such as "</TASKS>", ends it. Other
    // lines outside any block are dropped.
    if (section_ == Section::kOther) data_.later_lines.push_back(line);
    if (section_ == Section::kOther && line.size() > 2 && line[1] == u'/') section_ = Section::kNone;
    return true;
  }

  bool Inside(const Text& line) {
    switch (section_) {
      case Section::kProgram: return ProgramLine(line);
      case Section::kMisc: return MiscLine(line);
      case Section::kFiles: return FileLine(line);
      case Section::kCreated: return FolderLine(line, data_.created_folders);
      case Section::kRegistry: return RegistryLine(line);
      // Run lines are kept without any check.
      case Section::kRun: data_.run_programs.push_back(line); return true;
      case Section::kParents: return FolderLine(line, data_.parent_folders);
      default: return true;
    }
  }

  bool ProgramLine(const Text& line) {
    // Each key is tried on every line and unknown lines are ignored; REMPROGFOLDER is true only
    // for exactly "1".
    if (auto v = ValueAfter(line, u"NAME:")) data_.name = *v;
    if (auto v = ValueAfter(line, u"INSTALLEDPATH:")) data_.installed_path = *v;
    if (auto v = ValueAfter(line, u"REMPROGFOLDER:")) data_.remove_program_folder = *v == u"1";
    if (auto v = ValueAfter(line, u"64BITMODE:")) data_.bit_mode = static_cast<int>(text::LeadingInteger(*v));
    return true;
  }

  bool MiscLine(const Text& line) {
    if (auto v = ValueAfter(line, u"LANGUAGENAME:")) {
      data_.language_name = *v;
    } else if (auto v = ValueAfter(line, u"LANGUAGE:")) {
      data_.language_number = *v;
    } else if (auto v = ValueAfter(line, u"OVFOLDERNUM:")) {
      data_.overwrite_set = *v;
    } else if (auto v = ValueAfter(line, u"SFBFOLDERNUM:")) {
      data_.system_set = *v;
    } else if (auto v = ValueAfter(line, u"AUTOKEEPEXTRAFILES:")) {
      data_.auto_keep_extra_files = *v == u"1";
    } else if (auto v = ValueAfter(line, u"OPENURLUNINSTALL:")) {
      data_.open_url = *v;
    } else {
      // Unknown lines are kept for the integrations to act on.
      data_.later_lines.push_back(line);
    }
    // Both set numbers are rechecked after every line, so "OVFOLDERNUM:12a" refuses the file
    // wherever it stands.
    return SetNumberIsSafe(data_.overwrite_set) && SetNumberIsSafe(data_.system_set)
               ? true
               : Fail(u"a backup set number is not a number");
  }

  // A set number becomes part of a path: digits only.
  static bool SetNumberIsSafe(TextView number) {
    // An empty number passes; the backup code then treats that set as absent.
    for (char16_t c : number)
      if (c < u'0' || c > u'9') return false;
    return true;
  }

  bool FileLine(const Text& line) {
    // From the flag on, lines are folders until </UNINSTALLFILES>.
    if (text::EqualsNoCase(line, kCreatedFoldersFlag)) {
      section_ = Section::kCreated;
      return true;
    }
    if (auto kept = ValueAfter(line, u"KEEP:")) {
      if (!IsFullPath(*kept)) return Fail(u"KEEP: line is not a full path: " + line);
      data_.kept.push_back(*kept);
      return true;
    }
    // Only the entry's path part must be a full path; the entry is stored whole, with its markers.
    if (!IsFullPath(install::InstalledEntryPath(line))) return Fail(u"files line is not a full path: " + line);
    data_.files.push_back(line);
    return true;
  }

  bool FolderLine(const Text& line, std::vector<Text>& list) {
    // Wildcards are refused here, besides the rails.
    if (!IsFullPath(line) || HasWildcard(line)) return Fail(u"folder line is not a full path: " + line);
    list.push_back(line);
    return true;
  }

  bool RegistryLine(const Text& line) {
    // The statement is stored with its view marker moved, not as written.
    Text statement = ViewMarkerAfterKeyWord(line);
    for (TextView key : kRegistryKeys) {
      if (text::StartsWithNoCase(statement, key)) {
        data_.registry.push_back(std::move(statement));
        return true;
      }
    }
    return Fail(u"registry line is no statement: " + line);
  }

  UninstallData data_;
  Section section_ = Section::kNone;
  // Indexed by the value of Section.
  bool seen_[9] = {};
  bool ended_ = false;
  Text problem_;
};

}  // namespace

ReadResult ParseUninstallData(TextView contents) {
  Parser parser;
  size_t start = 0;
  // The <= lets the last piece through, even the empty one after a final newline or an empty file;
  // blank lines outside or inside sections are harmless. Example: "A\r\nB" feeds "A" and then "B".
  while (start <= contents.size()) {
    size_t end = contents.find(u'\n', start);
    if (end == text::npos) end = contents.size();
    TextView line = contents.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    // The first refused line ends reading, and Finish then reports its problem.
    if (!parser.Line(line)) break;
    start = end + 1;
  }
  return parser.Finish();
}

bool HasWildcard(TextView path) { return path.find_first_of(u"*?") != TextView::npos; }

// A path counts as full when PathRailProblem finds nothing wrong with it.
bool IsFullPath(TextView path) { return PathRailProblem(path).empty(); }

}  // namespace kvx::uninstaller
