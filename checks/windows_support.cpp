/*
 * Holds two refusals. CheckWindowsSupport refuses a Windows newer than
 * kMaxKnownMajor.kMaxKnownMinor. CheckNoInstallOs refuses one named by
 * settings.RefusedWindowsCodes, or an Itanium processor. MergePrerequisiteOsCodes adds the custom
 * prerequisites' codes to that list, so they count only when it runs before CheckNoInstallOs. It
 * parses the <PREREQUISITES> section itself when no blocks are parsed yet. /BYPASSCHECKS skips
 * both checks.
 */
#include "checks/windows_support.h"

#include "checks/os_codes.h"
#include "checks/system_info.h"
#include "definition/block_parser.h"
#include "log/install_log.h"
#include "core/switches.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::checks {
namespace {

using text::Text;
using text::TextView;

constexpr char16_t kNotSupportedNotice[] =
    u"Your Operating System is not supported by this installer version. Please check with the "
    u"provider of this program for an update.";

// Unlike the list splitting in the code matching, this drops empty codes and keeps the original
// case.
std::vector<Text> SplitCodes(TextView list) {
  std::vector<Text> codes;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(u',', start);
    if (comma == TextView::npos) comma = list.size();
    Text code = text::Trim(list.substr(start, comma - start));
    if (!code.empty()) codes.push_back(std::move(code));
    start = comma + 1;
  }
  return codes;
}

bool HoldsCode(const std::vector<Text>& codes, TextView code) {
  for (const Text& held : codes) {
    if (text::EqualsNoCase(held, code)) return true;
  }
  return false;
}

std::vector<definition::CustomPrerequisite> ReadPrerequisiteBlocks(const EngineContext& context) {
  const definition::LineRange range = context.sections.Content(definition::Section::kPrerequisites);
  const definition::SectionLines all(context.DefinitionLines);
  // An empty range, or one starting past the last line, gives no blocks and so no codes.
  if (range.empty() || range.first >= all.size()) return {};
  try {
    // A statement error yields no blocks, so no codes are merged.
    return definition::ParsePrerequisiteBlocks(all.subspan(range.first),
                                               range.last - range.first);
  } catch (const definition::StatementError&) {
    return {};
  }
}

bool IsItanium(platform::System& system) {
  // PROCESSOR_ARCHITEW6432 is tested too, since a 32-bit process on 64-bit Windows sees the native
  // architecture there.
  for (TextView name : {u"PROCESSOR_ARCHITECTURE", u"PROCESSOR_ARCHITEW6432"}) {
    if (text::EqualsNoCase(system.GetEnvironmentVariable(name).value_or(Text()), u"IA64")) {
      return true;
    }
  }
  return false;
}

[[noreturn]] void RefuseWindows(EngineContext& context) {
  FatalEnd(context, ui::LangText(context, 53), kWindowsNotSupportedReason,
                    ExitCode::kWindowsNotSupported);
}

}  // namespace

bool ChecksBypassed(const SetupSettings& settings) {
  return HasSwitch(settings.CommandArgs, kBypassChecksSwitch);
}

bool IsKnownWindows(const SystemFacts& facts) {
  // 10.0 and 11.9 pass; 11.10 and 12.0 fail.
  if (facts.OsMajor != kMaxKnownMajor) return facts.OsMajor < kMaxKnownMajor;
  return facts.OsMinor <= kMaxKnownMinor;
}

void CheckWindowsSupport(EngineContext& context) {
  auto& s = context.settings;
  if (s.NOLIMITOS || ChecksBypassed(s) || IsKnownWindows(context.system)) return;
  s.MessageText = ui::LangText(context, 53);
  // A very silent run writes the return-error file instead of showing message boxes; both paths
  // then set exit code 29 and end.
  if (s.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, kWindowsNotSupportedReason, s.MessageText);
  } else {
    ShowMessage(context, s.MessageText);
    context.platform.ui.MessageBox(kNotSupportedNotice, u"Error", platform::message_box::kOk);
  }
  s.ExitCode = ExitCode::kWindowsNotSupported;
  EndSetup(context);
}

void AppendMissingOsCodes(Text& list, TextView extra) {
  std::vector<Text> held = SplitCodes(list);
  for (Text& code : SplitCodes(extra)) {
    if (HoldsCode(held, code)) continue;
    // Duplicates are tested case-insensitively, including codes appended earlier from extra: list
    // "7SP1" with extra "7sp1, XP, xp" becomes "7SP1,XP".
    list += list.empty() ? code : u"," + code;
    held.push_back(std::move(code));
  }
}

void MergePrerequisiteOsCodes(EngineContext& context) {
  std::vector<definition::CustomPrerequisite> read;
  const auto* prerequisites = &context.blocks.prerequisites;
  // A parsed but empty block list also leads to reading the section here.
  if (prerequisites->empty()) {
    read = ReadPrerequisiteBlocks(context);
    prerequisites = &read;
  }
  for (const auto& prerequisite : *prerequisites) {
    AppendMissingOsCodes(context.settings.RefusedWindowsCodes, prerequisite.no_install_os);
  }
}

bool IsRefusedWindows(EngineContext& context) {
  const Text& list = context.settings.RefusedWindowsCodes;
  if (text::Trim(list).empty()) return false;
  // The Itanium test is reached only with a non-blank list, because a blank list returns false
  // first.
  return MatchOsCodes(context.system, ExpandServicePackCodes(list)) ||
         IsItanium(context.platform.system);
}

void CheckNoInstallOs(EngineContext& context) {
  if (ChecksBypassed(context.settings) || !IsRefusedWindows(context)) return;
  RefuseWindows(context);
}

}  // namespace kvx::checks
