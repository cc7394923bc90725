#include "definition/sections.h"

#include "startup/end_setup.h"

namespace kvx::definition {
namespace {

constexpr char16_t kMissingSectionsMessage[] =
    u"Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> "
    u"sections.  Setup aborted.";

void CopyUpgradeFileLines(SectionBounds& sections, const std::vector<text::Text>& lines) {
  bool inside = false;
  int counter = -1;
  for (const auto& line : lines) {
    const auto upper = text::ToUpper(line);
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

LineRange SectionBounds::BlockLines(Section s) const {
  const auto& b = (*this)[s];
  if (b.start == 0 || b.end <= b.start) return {};
  return {static_cast<size_t>(b.start - 1), static_cast<size_t>(b.end - 1)};
}

void FindSections(EngineContext& context) {
  auto& sections = context.Sections;
  sections = SectionBounds{};
  const auto& lines = context.DefinitionLines;
  const auto& markers = SectionMarkerTable();
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto upper = text::ToUpper(text::Trim(lines[i]));
    const auto number = static_cast<uint16_t>(i + 1);
    for (size_t s = 0; s < kSectionCount; ++s) {
      if (text::Contains(upper, markers[s].start)) sections.bounds[s].start = number;
      if (text::Contains(upper, markers[s].end)) sections.bounds[s].end = number;
    }
  }
  CopyUpgradeFileLines(sections, lines);
}

void RequireMandatorySections(EngineContext& context) {
  const auto& sections = context.Sections;
  if (sections.Found(Section::kProgramInfo) && sections.Found(Section::kInstall)) return;
  startup::FatalEnd(context, kMissingSectionsMessage, kMissingSectionsMessage,
                    ExitCode::kDefinitionError, startup::FatalDisplay::kEveryMode);
}

void MakeUpgradeFolderLinesUnavailable(EngineContext& context) {
  if (!context.settings.UpgradeFolderUnavailable) return;
  auto& lines = context.DefinitionLines;
  for (const auto section : kUpgradeFolderSections) {
    const auto range = context.Sections.Content(section);
    for (size_t i = range.first; i < range.last; ++i) {
      if (text::ContainsNoCase(lines[i], u"<UPGRADEFOLDER>")) lines[i].clear();
    }
  }
}

}  // namespace kvx::definition
