// libFuzzer target: arbitrary UTF-16 text through the line cutter, the
// operating-system conditions (on a Windows chosen by the first byte) and the
// section finder, which must only ever name lines that exist.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "checks/os_codes.h"
#include "core/engine_context.h"
#include "definition/conditions.h"
#include "definition/definition_lines.h"
#include "definition/sections.h"
#include "platform/sim/sim_windows.h"

namespace {

struct Windows {
  uint32_t major, minor, build;
  uint16_t service_pack;
  bool is_64bit;
};
constexpr std::array<Windows, 4> kWindows = {{
    {5, 1, 2600, 3, false}, {6, 1, 7601, 1, true}, {6, 3, 9600, 0, false}, {10, 0, 19045, 0, true}}};

kvx::text::Text AsUtf16(const uint8_t* data, size_t size) {
  kvx::text::Text text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return text;
}

void SetWindows(kvx::SystemFacts& facts, const Windows& w) {
  facts.OsMajor = w.major;
  facts.OsMinor = w.minor;
  facts.OsBuild = w.build;
  facts.ServicePackMajor = w.service_pack;
  facts.Is64BitWindows = w.is_64bit;
}

void RequireBoundsInTable(const kvx::EngineContext& context) {
  const size_t lines = context.DefinitionLines.size();
  for (size_t s = 0; s < kvx::definition::kSectionCount; ++s) {
    const auto section = static_cast<kvx::definition::Section>(s);
    const auto& bounds = context.sections[section];
    if (bounds.start > lines || bounds.end > lines) __builtin_trap();
    for (const auto range : {context.sections.Content(section), context.sections.BlockLines(section)}) {
      if (!range.empty() && range.last > lines) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static kvx::sim::SimWindows sim;
  kvx::EngineContext context(sim.platform());
  SetWindows(context.system, kWindows[data[0] % kWindows.size()]);
  const auto text = AsUtf16(data + 1, size - 1);
  context.DefinitionLines = kvx::definition::ApplyOsConditions(
      kvx::definition::CutLines(text),
      [&](kvx::text::TextView codes) { return kvx::checks::MatchOsCodes(context.system, codes); });
  // The loader refuses longer definitions before any section is looked for.
  if (context.DefinitionLines.size() > kvx::definition::kMaxDefinitionLines) return 0;
  kvx::definition::FindSections(context);
  RequireBoundsInTable(context);
  context.settings.UpgradeFolderUnavailable = (data[0] & 4) != 0;
  kvx::definition::MakeUpgradeFolderLinesUnavailable(context);
  return 0;
}
