/*
 * Checks the machine against the RAM, CPU, CPUCOUNT, VIDEORES and VIDEOBIT settings and ends the
 * run on the first shortfall. FindHardwareFailure measures first and then checks memory, speed,
 * core count, resolution and color depth in that order. Each failure carries the shown message,
 * the logged reason and an exit code for FatalEnd. CheckHardware does nothing when checks are
 * bypassed and never ends the run in diagnostic mode.
 */
#include "checks/hardware_checks.h"

#include "checks/measurements.h"
#include "checks/windows_support.h"
#include "core/switches.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::checks {
namespace {

using text::Text;


Text Number(int64_t value) { return text::FromInt(value); }

// Text 66 ("...your computer must have:") and text 95 ("%1 or greater").
Text TranslatedMinimum(const EngineContext& context, const Text& what) {
  return ui::LangText(context, 66) + u" " +
         text::ReplaceAll(ui::LangText(context, 95), u"%1", what);
}

Text Shown(const EngineContext& context, Text english, const Text& translated_what) {
  // English shows the full English sentence; other languages show texts 66 and 95 with
  // translated_what in place of %1.
  return context.language.english_in_use ? english : TranslatedMinimum(context, translated_what);
}

std::optional<HardwareFailure> MemoryFailure(EngineContext& context, int measured) {
  const auto& s = context.settings;
  // Only a measurement result of 0 is a failure; the -1 given for an empty setting and any other
  // value pass.
  if (s.RAM.empty() || measured != 0) return std::nullopt;
  const Text need = s.RAM + u"B";
  const Text have = context.system.MemoryTotal + u"B";
  const Text detail = u"must have " + need + u" of memory (RAM). Your computer only has " + have +
                      u" of memory.";
  return HardwareFailure{
      Shown(context, u"Error: To install this program, your computer " + detail,
            need + u" RAM (memory)"),
      u"Not enough memory (RAM). Your computer " + detail, ExitCode::kNotEnoughMemory};
}

std::optional<HardwareFailure> SpeedFailure(EngineContext& context, int measured) {
  const auto& s = context.settings;
  if (s.CPU.empty() || measured != 0) return std::nullopt;
  const Text need = CpuRequirementText(s.CPU);
  const Text subject = s.CPUALL ? u"CPU speed (total of all processors/cores)" : u"CPU speed";
  const Text detail = u" must be at least " + need + u". Your computer's CPU speed is " +
                      context.system.CpuSpeed + u".";
  return HardwareFailure{
      Shown(context, u"Error: To install this program, your computer's " + subject + detail,
            need + u" CPU"),
      u"Not enough CPU speed. Your computer's " + subject + detail, ExitCode::kProcessorTooSlow};
}

std::optional<HardwareFailure> CountFailure(EngineContext& context) {
  const int minimum = context.settings.CPUCOUNT;
  const int count = context.system.CpuCount;
  // A minimum or a measured count of 0 or less never fails; e.g. CPUCOUNT 4 with 2 cores fills
  // text 65 with 4 for %1 and 2 for %2.
  if (minimum <= 0 || count <= 0 || count >= minimum) return std::nullopt;
  Text message = text::ReplaceAll(ui::LangText(context, 65), u"%1", Number(minimum));
  message = text::ReplaceAll(message, u"%2", Number(count));
  return HardwareFailure{message,
                         u"Not enough CPU cores/processors. You must have at least " +
                             Number(minimum) + u". You only have " + Number(count) + u".",
                         ExitCode::kProcessorTooSlow};
}

Text Resolution(int width, int height) { return Number(width) + u"x" + Number(height); }

std::optional<HardwareFailure> ResolutionFailure(EngineContext& context) {
  const auto& need = context.settings.VIDEORES;
  const auto& f = context.system;
  // Width and height must both reach the minimum, e.g. 1024x768 needed with 1280x720 fails on the
  // height.
  if (f.VideoWidth >= need.Width && f.VideoHeight >= need.Height) return std::nullopt;
  const Text needed = Resolution(need.Width, need.Height);
  const Text detail = u"must have a display resolution of at least " + needed +
                      u". Your computer's display resolution is " +
                      Resolution(f.VideoWidth, f.VideoHeight) + u".";
  return HardwareFailure{
      Shown(context, u"Error: To install this program, your computer " + detail,
            needed + u" " + ui::LangText(context, 67)),
      u"Display resolution inadequate. Your computer " + detail, ExitCode::kDisplayTooSmall};
}

std::optional<HardwareFailure> DepthFailure(EngineContext& context) {
  const auto& s = context.settings;
  const int depth = context.system.VideoBits;
  if (s.VIDEOBIT <= 0 || depth <= 0 || depth >= s.VIDEOBIT) return std::nullopt;
  const Text detail = u"must have a display resolution with at least " + Number(s.VIDEOBIT) +
                      u" bits. Your computer's display resolution only has " + Number(depth) +
                      u" bits.";
  // The translated message names resolution and depth together, e.g. "1024x768x32" followed by
  // text 67.
  const Text translated = Resolution(s.VIDEORES.Width, s.VIDEORES.Height) + u"x" +
                          Number(s.VIDEOBIT) + u" " + ui::LangText(context, 67);
  return HardwareFailure{
      Shown(context, u"Error: To install this program, your computer " + detail, translated),
      u"Display color depth inadequate. Your computer " + detail, ExitCode::kColourDepthTooSmall};
}

}  // namespace

std::optional<HardwareFailure> FindHardwareFailure(EngineContext& context) {
  const auto& s = context.settings;
  // -1 marks a setting that was not measured, which MemoryFailure and SpeedFailure treat as
  // passing.
  const int memory = s.RAM.empty() ? -1 : MeasureMemory(context, s.RAM, MemoryKind::kTotal);
  const int speed = s.CPU.empty() ? -1 : MeasureCpu(context, s.CPU);
  // With no CPU setting but a core count, a CPU measurement still runs before CountFailure reads
  // CpuCount; its result is ignored.
  if (s.CPU.empty() && s.CPUCOUNT > 0) MeasureCpu(context, u"1M");
  MeasureDisplay(context);
  // All five results are built before the loop, so every check runs even after an earlier one
  // fails; the first failure in list order is returned.
  for (auto failure : {MemoryFailure(context, memory), SpeedFailure(context, speed),
                       CountFailure(context), ResolutionFailure(context), DepthFailure(context)}) {
    if (failure) return failure;
  }
  return std::nullopt;
}

void CheckHardware(EngineContext& context) {
  if (ChecksBypassed(context.settings)) return;
  const auto failure = FindHardwareFailure(context);
  // Diagnostic mode still measures and builds failures but never ends the run.
  if (!failure || IsDiagnosticMode(context.settings.CommandArgs)) return;
  FatalEnd(context, failure->message, failure->reason, failure->code);
}

}  // namespace kvx::checks
