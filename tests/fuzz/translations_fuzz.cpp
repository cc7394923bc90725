// libFuzzer target: arbitrary bytes as the engine's translation resource,
// loaded with no language asked for, by name and by the "AUTO" choice. A
// translation file that cannot be used ends the run (SetupEnded); any other
// end is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/engine_context.h"
#include "platform/sim/sim_windows.h"
#include "ui/lang_text.h"
#include "ui/language_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char16_t* const kRequests[] = {u"", u"ENGLISH", u"AUTO", u"GERMAN"};
  kvx::sim::SimWindows sim;
  sim.system.rc_data[kvx::ui::kTranslationResource] = std::vector<uint8_t>(data, data + size);
  kvx::EngineContext context(sim.platform());
  try {
    kvx::ui::LoadLanguage(context, kRequests[size % 4]);
    for (int number = 0; number < 200; number += 7) kvx::ui::LangText(context, number);
  } catch (const kvx::SetupEnded&) {
  }
  return 0;
}
