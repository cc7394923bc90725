/*
 * Runs the two settings passes over the section ranges set by FindSections. Each pass first
 * returns the fields of its own keys to their defaults. ReadSection then walks the content lines
 * of a section, and each line goes to the key table, then to the optional block reader, then to an
 * optional per-line check. The second pass also blanks the upgrade-folder lines first. After the
 * shared sections it checks NAME, names the uninstaller, reads the rest of <MISCELLANEOUS>, checks
 * permission blocks against uninstall support, and finally parses the item statements.
 */
#include "definition/settings_pass.h"

#include <algorithm>

#include "definition/block_parser.h"
#include "definition/item_parser.h"
#include "definition/sections.h"
#include "definition/settings_pass_keys.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::definition {
namespace {

using settings::KeyRule;

// The pass values 1 and 2 act directly as the bits of KeyRule::passes, where 3 means both passes.
constexpr uint8_t PassBit(SettingsPass pass) { return static_cast<uint8_t>(pass); }

struct SectionReading {
  Section section;
  std::span<const KeyRule> rules;
  SettingsBlockReader* blocks = nullptr;  // statements spanning lines
  void (*after_line)(EngineContext&) = nullptr;  // validation after every line
};

// Every rule enabled for this pass is tried, so several keys can fire on one line. Only the first
// occurrence of each key counts. value_at points just past the key's colon, so any blank after the
// colon stays in the value.
void ApplyKeys(EngineContext& context, SettingsPass pass, std::span<const KeyRule> rules,
               const text::Text& raw_line) {
  const auto line = text::Trim(raw_line);
  const auto upper = text::ToUpper(line);
  for (const auto& rule : rules) {
    if ((rule.passes & PassBit(pass)) == 0) continue;
    const size_t at = upper.find(rule.key);
    if (at == text::npos || (rule.at_start && at != 0)) continue;
    rule.read({context, pass, line, upper, at + rule.key.size()});
  }
}

void ReadSection(EngineContext& context, SettingsPass pass, const SectionReading& reading) {
  auto range = context.sections.Content(reading.section);
  // The range is clamped to the line count. The reader returns the last line its statement used,
  // and ++i then steps past it, so block bodies are never offered to the keys. after_line runs
  // once per statement, not once per body line.
  for (size_t i = range.first; i < std::min(range.last, context.DefinitionLines.size()); ++i) {
    ApplyKeys(context, pass, reading.rules, context.DefinitionLines[i]);
    if (reading.blocks) i = reading.blocks->ReadAt(context, reading.section, i);
    if (reading.after_line) reading.after_line(context);
  }
}

// Only the rules of this pass are reset, so a field read only in the other pass keeps its value.
void ResetKeys(SetupSettings& s, SettingsPass pass) {
  for (auto table : {settings::ProgramInfoKeys(), settings::PrerequisiteKeys(),
                     settings::GuiKeys(), settings::MiscellaneousKeys()}) {
    for (const auto& rule : table) {
      if (rule.passes & PassBit(pass)) rule.reset(s);
    }
  }
}

// Program information, prerequisites, GUI and the message blocks: the part
// both passes share.
void ReadCommonSections(EngineContext& context, SettingsPass pass, SettingsBlockReader& blocks) {
  ResetKeys(context.settings, pass);
  blocks.BeginPass(context, pass);
  ReadSection(context, pass, {Section::kProgramInfo, settings::ProgramInfoKeys()});
  settings::FinishProgramInfo(context);
  ReadSection(context, pass, {Section::kPrerequisites, settings::PrerequisiteKeys(), &blocks,
                              &settings::CheckPrerequisiteLine});
  ReadSection(context, pass, {Section::kGui, settings::GuiKeys()});
  settings::FinishGui(context, pass);
  // Runs after the GUI keys, so a block replaces whatever the one-line MSG keys of <GUI> set, but
  // only when the block has lines.
  settings::BuildMessageBlocks(context);
}

void RequireProgramName(EngineContext& context) {
  // A NAME made only of blanks counts as missing.
  if (!text::Trim(context.settings.NAME).empty()) return;
  static constexpr char16_t kMessage[] =
      u"KVXset.dat error: You are missing the required NAME statement in the <PROGRAMINFO> "
      u"section.";
  FatalEnd(context, kMessage, kMessage, ExitCode::kDefinitionError,
                    FatalDisplay::kEveryMode);
}

// Without uninstall support the user is warned once; a patch never carries
// its own uninstaller, so it is not warned. Unattended runs show nothing.
void NameUninstaller(EngineContext& context) {
  auto& s = context.settings;
  s.SafeName = SafeProgramName(s.NAME);
  if (s.UNINSTALLSUPPORT == 1) {
    s.UNINSTALLERNAME = u"Uninstall-" + s.SafeName + u".exe";
    return;
  }
  s.UNINSTALLERNAME.clear();
  // TYPE is compared with exact case.
  if (s.TYPE == u"Patch" || s.RunMode == RunMode::kVerySilent) return;
  ShowMessage(context, ui::LangText(context, 35));
}

void RequireUninstallerForPermissions(EngineContext& context,
                                      const SettingsBlockReader& blocks) {
  const auto& s = context.settings;
  // This check depends on NameUninstaller having run and on <MISCELLANEOUS> having been read
  // through the reader, which sets the permission flag.
  if (!blocks.HasPermissionBlocks(context) || !s.UNINSTALLERNAME.empty() || s.TYPE == u"Patch") {
    return;
  }
  settings::RejectDefinition(context,
                             u"KVXSET.DAT ERROR: You must enable Uninstall Support in order to "
                             u"use ACLITEM (Security Permissions).");
}

void SecondPass(EngineContext& context, SettingsBlockReader& blocks, bool parse_blocks) {
  constexpr auto pass = SettingsPass::kSecond;
  // Blanking happens before any section is read, so blanked lines match no key or block in this
  // pass. The first pass does not blank them.
  MakeUpgradeFolderLinesUnavailable(context);
  ReadCommonSections(context, pass, blocks);
  RequireProgramName(context);
  NameUninstaller(context);
  ReadSection(context, pass, {Section::kMiscellaneous, settings::MiscellaneousKeys(), &blocks});
  RequireUninstallerForPermissions(context, blocks);
  // Only the overload without a caller-supplied reader asks the block parser to build the records.
  if (parse_blocks) ParseSettingsBlocks(context);
  // Item statements come last, after every setting they may depend on is known.
  ParseItemStatements(context);
}

}  // namespace

void RunFirstSettingsPass(EngineContext& context, SettingsBlockReader& blocks) {
  constexpr auto pass = SettingsPass::kFirst;
  ReadCommonSections(context, pass, blocks);
  // Here <MISCELLANEOUS> gets no block reader, so lines inside its blocks are offered to the
  // first-pass keys as well.
  ReadSection(context, pass, {Section::kMiscellaneous, settings::MiscellaneousKeys()});
}

void RunFirstSettingsPass(EngineContext& context) {
  // The framing lives only for this pass; its permission flag is dropped with it.
  BlockFraming framing;
  RunFirstSettingsPass(context, framing);
}

void RunSecondSettingsPass(EngineContext& context, SettingsBlockReader& blocks) {
  SecondPass(context, blocks, false);
}

// The framing only skips block bodies; the block parser then builds the
// records from the whole sections.
void RunSecondSettingsPass(EngineContext& context) {
  BlockFraming framing;
  SecondPass(context, framing, true);
}

// Drops each character in the set and keeps every other one, including letters, digits and
// hyphens. Example: "My App 2.0" becomes "MyApp20". An empty name gives an empty result.
text::Text SafeProgramName(text::TextView name) {
  static constexpr text::TextView kRemoved = u" .@<>}{[]()!#$%^&*;:,?/\\'+~`\"";
  text::Text safe;
  safe.reserve(name.size());
  for (const char16_t c : name) {
    if (kRemoved.find(c) == text::TextView::npos) safe += c;
  }
  return safe;
}

}  // namespace kvx::definition
