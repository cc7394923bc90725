// libFuzzer target: arbitrary bytes as the engine's translation resource,
// loaded with no language asked for, by name and by the "AUTO" choice. A
// translation file that cannot be used ends the run (SetupEnded); any other
// end is a fault.
//
// The simulated Windows is built once: building it costs more than loading
// most inputs. Loading reads the resource, the fonts and the user-interface
// language and only adds to the record of shown message boxes (the end of a
// run with a fresh context has no files, folders or token to touch), so
// replacing the resource and clearing that record gives every input the
// same Windows a fresh one would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/engine_context.h"
#include "platform/sim/sim_windows.h"
#include "ui/lang_text.h"
#include "ui/language_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char16_t* const kRequests[] = {u"", u"ENGLISH", u"AUTO", u"GERMAN"};
  static kvx::sim::SimWindows* const sim = new kvx::sim::SimWindows;
  sim->ui.shown.clear();
  sim->system.rc_data[kvx::ui::kTranslationResource] = std::vector<uint8_t>(data, data + size);
  kvx::EngineContext context(sim->platform());
  try {
    kvx::ui::LoadLanguage(context, kRequests[size % 4]);
    for (int number = 0; number < 200; number += 7) kvx::ui::LangText(context, number);
  } catch (const kvx::SetupEnded&) {
  }
  return 0;
}
