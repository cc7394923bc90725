#include "packager/lint.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/run_decisions.h"
#include "core/run_end.h"
#include "definition/block_parser.h"
#include "definition/conditions.h"
#include "definition/definition_container.h"
#include "definition/definition_lines.h"
#include "definition/item_parser.h"
#include "definition/placeholders.h"
#include "definition/resolve_folders.h"
#include "definition/sections.h"
#include "definition/settings_pass.h"
#include "definition/settings_pass_keys.h"
#include "fileio/text_encoding.h"
#include "packager/lint_internal.h"
#include "platform/sim/sim_windows.h"

namespace kvx::packager {
namespace lint {

std::string U8(text::TextView s) { return text::ToUtf8(s); }

void Findings::Add(size_t index, LintSeverity severity, const std::string& message) {
  AddAtFileLine(index < view_.origin.size() ? view_.origin[index] : 1, severity, message);
}

void Findings::AddAtFileLine(size_t line, LintSeverity severity, const std::string& message) {
  findings_.push_back({line, severity, message});
}

std::vector<LintFinding> Findings::Take() {
  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
  return std::move(findings_);
}

}  // namespace lint

namespace {

using definition::Section;
using definition::SectionLines;
using definition::SettingsPass;
using lint::DefinitionView;
using lint::Findings;
using text::Text;
using text::TextView;

// The English text of the translation the engine shows when it cannot read
// its definition (text 34); lint has no translation file to read it from.
constexpr char kUnreadableMessage[] =
    "Setup Error! This setup program could not access one or more of the files it needed. If "
    "you received this program as a .ZIP file, make sure you EXTRACT all of the files to the same "
    "folder before running Setup.";

// Every condition holds: lint reads the lines of every branch. The file line
// of each kept line is noted on the way, with the same tests the engine's
// condition filter makes.
void KeepLines(const std::vector<Text>& raw, DefinitionView& view) {
  view.lines = definition::ApplyOsConditions(raw, [](TextView) { return true; });
  size_t block = 0, blocks = 0;
  Text codes;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (definition::ConditionCodes(raw[i], codes)) {
      block = ++blocks;
      continue;
    }
    if (text::ContainsNoCase(raw[i], u"/IFCONDITION")) {
      block = 0;
      continue;
    }
    view.origin.push_back(i + 1);
    view.scope.push_back(block);
  }
}

// Where the engine stopped.
enum class Stage { kSections, kFirstPass, kFolders, kSecondPass };
struct EngineStop {
  Stage stage;
  Text message;
};

// Start-up's definition steps over the lines on a simulated Windows 10: the
// sections, the first settings pass, the folders and early placeholders, the
// second pass with blocks and item statements.
struct EngineRun {
  EngineRun() {
    auto& s = context.settings;
    s.CommandArgs = u"/VERYSILENT";  // definition errors still show in every mode
    s.SetupFolder = s.InstallSourceFolder = u"C:\\Distribution";
    context.system.Is64BitWindows = sim.system.windows_64;
    context.system.OsMajor = sim.system.version.major;
    context.system.OsMinor = sim.system.version.minor;
  }
  std::optional<EngineStop> Run(const std::vector<Text>& lines) {
    auto& c = context;
    c.DefinitionLines = lines;
    Stage stage = Stage::kSections;
    try {
      definition::FindSections(c);
      definition::RequireMandatorySections(c);
      stage = Stage::kFirstPass;
      definition::RunFirstSettingsPass(c);
      stage = Stage::kFolders;
      definition::ResolveFolders(c);
      definition::CorrectFolders(c, c.DefinitionLines);
      stage = Stage::kSecondPass;
      definition::RunSecondSettingsPass(c);
    } catch (const SetupEnded&) {
      return EngineStop{stage, c.settings.MessageText};
    }
    return std::nullopt;
  }

  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

struct Located {
  size_t index;       // kept line
  bool line_fault;    // the line alone is at fault: without it the engine reads on
};

// Replays the settings keys line by line, as the settings pass reads them,
// until a key ends the run with the same message.
std::optional<size_t> LocateKeyError(EngineContext& c, SettingsPass pass, const Text& message) {
  namespace s = definition::settings;
  struct Reading {
    Section section;
    std::span<const s::KeyRule> rules;
    bool blocks, check;
  };
  const bool second = pass == SettingsPass::kSecond;
  const Reading order[] = {{Section::kProgramInfo, s::ProgramInfoKeys(), false, false},
                           {Section::kPrerequisites, s::PrerequisiteKeys(), true, true},
                           {Section::kGui, s::GuiKeys(), false, false},
                           {Section::kMiscellaneous, s::MiscellaneousKeys(), second, false}};
  for (const auto& table : {s::ProgramInfoKeys(), s::PrerequisiteKeys(), s::GuiKeys(),
                            s::MiscellaneousKeys()}) {
    for (const auto& rule : table) rule.reset(c.settings);
  }
  definition::BlockFraming framing;
  framing.BeginPass(c, pass);
  const auto bit = static_cast<uint8_t>(pass);
  for (const auto& reading : order) {
    const auto range = c.sections.Content(reading.section);
    for (size_t i = range.first; i < std::min(range.last, c.DefinitionLines.size()); ++i) {
      try {
        const Text line = text::Trim(c.DefinitionLines[i]);
        const Text upper = text::ToUpper(line);
        for (const auto& rule : reading.rules) {
          if ((rule.passes & bit) == 0) continue;
          const size_t at = upper.find(rule.key);
          if (at == text::npos || (rule.at_start && at != 0)) continue;
          rule.read({c, pass, line, upper, at + rule.key.size()});
        }
        if (reading.blocks) i = framing.ReadAt(c, reading.section, i);
        if (reading.check) s::CheckPrerequisiteLine(c);
      } catch (const SetupEnded&) {
        if (c.settings.MessageText == message) return i;
      }
    }
  }
  return std::nullopt;
}

// A statement of <PREREQUISITES> or <MISCELLANEOUS> that the block parser
// refuses; inside a custom prerequisite, the body line that overflows a list.
std::optional<size_t> LocateBlockError(EngineContext& c, const Text& message) {
  const SectionLines all(c.DefinitionLines);
  for (const Section section : {Section::kPrerequisites, Section::kMiscellaneous}) {
    const auto range = c.sections.Content(section);
    if (range.empty() || range.first >= all.size()) continue;
    const auto lines = all.subspan(range.first);
    definition::BlockLists blocks;
    for (size_t i = 0; i < range.last - range.first && i < lines.size(); ++i) {
      try {
        i = section == Section::kPrerequisites ? definition::ReadPrerequisiteLine(lines, i, blocks)
                                               : definition::ReadMiscellaneousLine(lines, i, blocks);
      } catch (const definition::StatementError& error) {
        if (error.message != message) return std::nullopt;
        if (section == Section::kPrerequisites && message != definition::kPrerequisiteNotClosedMessage) {
          // Grow the block one body line at a time until it overflows.
          for (size_t j = i + 1; j < lines.size() && j <= i + definition::kPrerequisiteBlockReach; ++j) {
            std::vector<Text> block(lines.begin() + i, lines.begin() + j + 1);
            block.push_back(u"/CUSTOMPREREQUISITE");
            definition::BlockLists scratch;
            try {
              definition::ReadPrerequisiteLine(block, 0, scratch);
            } catch (const definition::StatementError&) {
              return range.first + j;
            }
          }
        }
        return range.first + i;
      }
    }
  }
  return std::nullopt;
}

// The item section parsers in the engine's order, each over a run of lines;
// the shortest start of the section that already fails names the line.
std::optional<Located> LocateItemError(EngineContext& c, const Text& message) {
  const auto& s = c.settings;
  const definition::InstallSectionOptions install{s.InstallSourceFolder, c.folders.SystemFolder,
                                                  !UninstallerName(s).empty(), false};
  using Parse = std::function<void(SectionLines)>;
  std::vector<Text> kept, removed;
  const std::pair<Section, Parse> parsers[] = {
      {Section::kInstall, [&](SectionLines l) { definition::ParseInstallSection(l, install); }},
      {Section::kUpgradeFiles,
       [&](SectionLines l) { definition::ParseUpgradeFilesSection(l, {c.folders.SystemFolder, {}}); }},
      {Section::kLinks, [](SectionLines l) { definition::ParseLinksSection(l); }},
      {Section::kRegistry, [](SectionLines l) { definition::ParseRegistrySection(l, [](TextView) {}); }},
      {Section::kUninstallFiles,
       [&](SectionLines l) { definition::ParseUninstallFilesSection(l, removed, kept); }},
      {Section::kUninstallRegistry, [](SectionLines l) { definition::ParseUninstallRegistrySection(l); }},
      {Section::kDisclaimer, [&](SectionLines l) { definition::ParseDisclaimerSection(l, c.language_name); }},
      {Section::kRunPrograms, [](SectionLines l) { definition::ParseRunProgramsSection(l); }},
      {Section::kUninstallRunPrograms,
       [](SectionLines l) { definition::ParseUninstallRunProgramsSection(l); }},
  };
  const SectionLines all(c.DefinitionLines);
  for (const auto& [section, parse] : parsers) {
    const auto range = c.sections.Content(section);
    if (range.empty() || range.first >= all.size()) continue;
    const auto lines = all.subspan(range.first, std::min(range.last, all.size()) - range.first);
    // An <INSTALL> start without an item line fails for want of items, not for a line.
    const auto fails = [&](size_t count) {
      const auto part = lines.first(count);
      if (section == Section::kInstall &&
          std::none_of(part.begin(), part.end(),
                       [](const Text& l) { return definition::stmt::Line(l).Has(u"<TO>"); })) {
        return false;
      }
      kept.clear();
      removed.clear();
      try {
        parse(part);
      } catch (const definition::StatementError& error) {
        return error.message == message;
      }
      return false;
    };
    if (!fails(lines.size())) continue;
    size_t low = 1, high = lines.size();  // the first failing count lies in [low, high]
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (fails(middle)) high = middle;
      else low = middle + 1;
    }
    return Located{range.first + low - 1, true};
  }
  // No install item at all: the section itself is at fault.
  const auto start = c.sections[Section::kInstall].start;
  if (message == definition::kMissingValuesMessage && start != 0) return Located{start - 1u, false};
  return std::nullopt;
}

// The marker line of a mandatory section that lacks its partner.
std::optional<size_t> LocateMissingSection(const definition::SectionBounds& sections) {
  for (const Section section : {Section::kProgramInfo, Section::kInstall}) {
    if (sections.Found(section)) continue;
    const auto& b = sections[section];
    if (b.start != 0) return b.start - 1u;
    if (b.end != 0) return b.end - 1u;
  }
  return std::nullopt;
}

std::optional<Located> Locate(EngineRun& run, const EngineStop& stop) {
  auto& c = run.context;
  if (stop.stage == Stage::kSections) {
    if (auto at = LocateMissingSection(c.sections)) return Located{*at, false};
    return std::nullopt;
  }
  if (text::Contains(stop.message, u"missing the required NAME statement")) {
    const auto start = c.sections[Section::kProgramInfo].start;
    return Located{start - 1u, false};
  }
  if (text::Contains(stop.message, u"in order to use ACLITEM")) {
    const auto range = c.sections.Content(Section::kMiscellaneous);
    for (size_t i = range.first; i < range.last; ++i) {
      if (text::ContainsNoCase(c.DefinitionLines[i], u"ACLITEM:")) return Located{i, true};
    }
  }
  const auto pass = stop.stage == Stage::kFirstPass ? SettingsPass::kFirst : SettingsPass::kSecond;
  if (stop.stage == Stage::kFirstPass || stop.stage == Stage::kSecondPass) {
    if (auto at = LocateKeyError(c, pass, stop.message)) return Located{*at, true};
  }
  if (stop.stage != Stage::kSecondPass) return std::nullopt;
  if (auto at = LocateBlockError(c, stop.message)) return Located{*at, true};
  return LocateItemError(c, stop.message);
}

// The engine stops at the first fault; lint reports it, takes the faulty line
// out and reads again, so one run of lint names every faulty line.
constexpr int kMaxErrors = 50;

void RunEngine(DefinitionView& view, Findings& findings) {
  std::vector<Text> lines = view.lines;
  for (int round = 0; round < kMaxErrors; ++round) {
    EngineRun run;
    const auto stop = run.Run(lines);
    if (round == 0) view.sections = run.context.sections;
    if (!stop) {
      view.corrected = run.context.DefinitionLines;
      view.uninstaller_missing =
          run.context.settings.UNINSTALLERNAME.empty() && run.context.settings.TYPE != u"Patch";
      return;
    }
    const auto located = Locate(run, *stop);
    if (located) findings.Add(located->index, LintSeverity::kError, lint::U8(stop->message));
    else findings.AddAtFileLine(1, LintSeverity::kError, lint::U8(stop->message));
    if (!located || !located->line_fault || lines[located->index].empty()) return;
    lines[located->index].clear();
  }
}

}  // namespace

int LintReport::ExitStatus() const {
  int status = 0;
  for (const auto& f : findings) status = std::max(status, f.severity == LintSeverity::kError ? 2 : 1);
  return status;
}

LintReport LintDefinition(const Bytes& definition, const std::filesystem::path& payload) {
  sim::SimSystem system;
  const Text plain = fileio::BytesToText(definition::DecByteArrayBinary(definition),
                                         fileio::kDetect, nullptr, system);
  DefinitionView view;
  KeepLines(definition::CutLines(plain), view);
  Findings findings(view);
  if (view.lines.size() > definition::kMaxDefinitionLines) {
    findings.Add(definition::kMaxDefinitionLines, LintSeverity::kError,
                 std::string(kUnreadableMessage) + " (the definition has more than 8000 lines)");
    return {findings.Take()};
  }
  RunEngine(view, findings);
  lint::CheckSections(view, findings);
  lint::CheckSettingsKeys(view, findings);
  lint::CheckItemLines(view, payload, findings);
  lint::CheckPlaceholders(view, findings);
  return {findings.Take()};
}

std::string FormatFinding(const std::string& file, const LintFinding& finding) {
  return file + ":" + std::to_string(finding.line) + ": " +
         (finding.severity == LintSeverity::kError ? "error: " : "warning: ") + finding.message;
}

}  // namespace kvx::packager
