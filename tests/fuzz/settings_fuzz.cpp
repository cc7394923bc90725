// libFuzzer target: arbitrary bytes as the engine's definition resource,
// through loading, line cutting, OS conditions, section finding and both
// settings passes. Any end of the run other than SetupEnded is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/engine_context.h"
#include "definition/conditions.h"
#include "definition/early_settings.h"
#include "definition/load_definition.h"
#include "definition/settings_pass.h"
#include "platform/sim/sim_windows.h"

namespace {

void RunPasses(kvx::EngineContext& context) {
  kvx::definition::LoadDefinition(context);
  context.DefinitionLines = kvx::definition::ApplyOsConditions(
      std::move(context.DefinitionLines),
      [](kvx::text::TextView codes) { return codes.size() % 2 == 0; });
  kvx::definition::ReadEarlySettings(context);
  context.settings.UpgradeFolderUnavailable = true;
  kvx::definition::RunSecondSettingsPass(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx::sim::SimWindows sim;
  sim.files.MakeFolder(u"C:\\Dist");
  sim.files.SetCurrentDirectory(u"C:\\Dist");
  sim.system.rc_data[17] = std::vector<uint8_t>(data, data + size);
  kvx::EngineContext context(sim.platform());
  context.settings.SetupFolder = u"C:\\Dist";
  context.settings.CommandArgs = u"/VERYSILENT";
  try {
    RunPasses(context);
  } catch (const kvx::SetupEnded&) {
    // A definition error ends the run; that is an expected outcome.
  }
  return 0;
}
