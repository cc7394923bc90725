/*
 * Finds where each section starts and ends in the loaded definition lines, and makes the checks
 * and edits that cover whole sections. FindSections must run first. It clears the bounds, scans
 * each trimmed, upper-cased line through NoteMarkers to record 1-based line numbers, then copies
 * the <UPGRADEFILES> lines. Content and BlockLines turn those numbers into 0-based ranges whose
 * last index is excluded. A zero start means the marker was not found. The later steps read these
 * ranges and never move the markers.
 */
#include "definition/sections.h"

#include "core/run_end.h"

namespace kvx::definition {
namespace {

constexpr char16_t kMissingSectionsMessage[] =
    u"Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> "
    u"sections.  Setup aborted.";

// Works on the raw lines, not the trimmed ones. The opener line itself takes counter 0 and is not
// copied. Example: opener, a, b, closer gives a as 1 and b as 2, so a and b are copied and the
// count is 2. When no line is ever inside, the count stays -1. If the section appears twice, the
// counter keeps running across both. Lines past kMaxUpgradeFileLines are counted but not copied.
void CopyUpgradeFileLines(SectionBounds& sections, const std::vector<text::Text>& lines) {
  bool inside = false;
  int counter = -1;
  for (const auto& line : lines) {
    const auto upper = text::ToUpper(line);
    // The opener is tested before the closer, so a line holding both leaves inside false and is
    // skipped.
    if (text::Contains(upper, u"<UPGRADEFILES>")) inside = true;
    if (text::Contains(upper, u"</UPGRADEFILES>")) inside = false;
    if (!inside) continue;
    ++counter;
    if (counter >= 1 && counter <= kMaxUpgradeFileLines) sections.UpgradeFileLines.push_back(line);
  }
  sections.UpgradeFileLineCount = counter;
}

// Sections whose lines may not refer to an upgrade folder that does not exist:
// the settings sections and every item section except publisher and
// distribution texts.
constexpr Section kUpgradeFolderSections[] = {
    Section::kPrerequisites, Section::kGui,          Section::kMiscellaneous,
    Section::kUpgradeFiles,  Section::kInstall,      Section::kLinks,
    Section::kRegistry,      Section::kUninstallFiles, Section::kUninstallRegistry,
    Section::kDisclaimer,    Section::kRunPrograms,  Section::kUninstallRunPrograms};

// A line is compared with the markers only where it holds a character that
// begins one, instead of searching the whole line once per marker.
void NoteMarkers(SectionBounds& sections, text::TextView upper, uint16_t number) {
  // The distinct first characters of every start and end marker, built once on the first call.
  static const text::Text first_characters = [] {
    text::Text firsts;
    for (const auto& m : SectionMarkerTable()) {
      for (const char16_t c : {m.start[0], m.end[0]}) {
        if (firsts.find(c) == text::npos) firsts.push_back(c);
      }
    }
    return firsts;
  }();
  const auto& markers = SectionMarkerTable();
  // Each position holding such a character is tried against every marker. A later match in the
  // line, or on a later line, overwrites the stored number, so the last occurrence wins.
  for (size_t at = upper.find_first_of(first_characters); at != text::npos;
       at = upper.find_first_of(first_characters, at + 1)) {
    const auto rest = upper.substr(at);
    for (size_t s = 0; s < kSectionCount; ++s) {
      if (rest.starts_with(markers[s].start)) sections.bounds[s].start = number;
      if (rest.starts_with(markers[s].end)) sections.bounds[s].end = number;
    }
  }
}

}  // namespace

const std::array<SectionMarkers, kSectionCount>& SectionMarkerTable() {
  static const std::array<SectionMarkers, kSectionCount> table = {{
      {u"<PUBLISHERINFO>", u"</PUBLISHERINFO>"},
      {u"<PROGRAMINFO>", u"</PROGRAMINFO>"},
      {u"<GUI>", u"</GUI>"},
      {u"<UPGRADEFILES>", u"</UPGRADEFILES>"},
      {u"<INSTALL>", u"</INSTALL>"},
      {u"<LINKS>", u"</LINKS>"},
      {u"<REGISTRY>", u"</REGISTRY>"},
      {u"<UNINSTALLFILES>", u"</UNINSTALLFILES>"},
      {u"<UNINSTALLREGISTRY>", u"</UNINSTALLREGISTRY>"},
      {u"<DISCLAIMER>", u"</DISCLAIMER>"},
      {u"<MISCELLANEOUS>", u"</MISCELLANEOUS>"},
      {u"<RUNPROGRAMS>", u"</RUNPROGRAMS>"},
      {u"<UNINSTALLRUNPROGRAMS>", u"</UNINSTALLRUNPROGRAMS>"},
      {u"<PREREQUISITES>", u"</PREREQUISITES>"},
      {u"<DISTRIBUTION>", u"</DISTRIBUTION>"},
      {u"MSGONSTARTUP:", u"/ENDMSGONSTARTUP"},
      {u"MSGONFOLDERCHANGE:", u"/ENDMSGONFOLDERCHANGE"},
      {u"MSGONSUCCESSEND:", u"/ENDMSGONSUCCESSEND"},
  }};
  return table;
}

LineRange SectionBounds::Content(Section s) const {
  const auto& b = (*this)[s];
  if (b.start == 0 || b.end <= b.start) return {};
  return {b.start, static_cast<size_t>(b.end - 1)};
}

// Like Content but includes the opener line, because a message block's key line carries text. With
// the same example this gives {2, 6}.
LineRange SectionBounds::BlockLines(Section s) const {
  const auto& b = (*this)[s];
  if (b.start == 0 || b.end <= b.start) return {};
  return {static_cast<size_t>(b.start - 1), static_cast<size_t>(b.end - 1)};
}

void FindSections(EngineContext& context) {
  auto& sections = context.sections;
  sections = SectionBounds{};
  const auto& lines = context.DefinitionLines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto upper = text::ToUpper(text::Trim(lines[i]));
    // Numbers start at 1 so that 0 can keep meaning "not found".
    NoteMarkers(sections, upper, static_cast<uint16_t>(i + 1));
  }
  CopyUpgradeFileLines(sections, lines);
}

void RequireMandatorySections(EngineContext& context) {
  const auto& sections = context.sections;
  if (sections.Found(Section::kProgramInfo) && sections.Found(Section::kInstall)) return;
  FatalEnd(context, kMissingSectionsMessage, kMissingSectionsMessage,
                    ExitCode::kDefinitionError, FatalDisplay::kEveryMode);
}

void MakeUpgradeFolderLinesUnavailable(EngineContext& context) {
  // Clearing a line keeps the line count, so the section bounds stay valid. The marker lines lie
  // outside Content and are never cleared.
  if (!context.settings.UpgradeFolderUnavailable) return;
  auto& lines = context.DefinitionLines;
  for (const auto section : kUpgradeFolderSections) {
    const auto range = context.sections.Content(section);
    for (size_t i = range.first; i < range.last; ++i) {
      if (text::ContainsNoCase(lines[i], u"<UPGRADEFOLDER>")) lines[i].clear();
    }
  }
}

}  // namespace kvx::definition
