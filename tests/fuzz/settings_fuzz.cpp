// libFuzzer target: arbitrary bytes as the engine's definition resource,
// through loading (container, text, lines, OS conditions), section finding,
// the first settings pass, the folder placeholders and the second pass with
// its blocks and item sections, on a simulated 64-bit Windows 10. Any end of
// the run other than SetupEnded is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/engine_context.h"
#include "definition/early_settings.h"
#include "definition/load_definition.h"
#include "definition/placeholders.h"
#include "definition/resolve_folders.h"
#include "definition/settings_pass.h"
#include "platform/sim/sim_windows.h"

namespace {

void RunPasses(kvx::EngineContext& context, bool upgrade_folder_unavailable) {
  kvx::definition::LoadDefinition(context);
  kvx::definition::ReadEarlySettings(context);
  kvx::definition::ResolveSystemFolders(context);
  kvx::definition::ResolveProgramFiles(context);
  kvx::definition::CorrectDefinitionFolders(context, context.sections.UpgradeFileLines);
  context.settings.UpgradeFolderUnavailable = upgrade_folder_unavailable;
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
  context.settings.InstallSourceFolder = u"C:\\Dist";
  context.settings.CommandArgs = u"/VERYSILENT";
  context.system.OsMajor = 10;
  context.system.OsBuild = 19045;
  context.system.Is64BitWindows = true;
  try {
    RunPasses(context, size % 2 == 1);
  } catch (const kvx::SetupEnded&) {
    // A definition error ends the run; that is an expected outcome.
  }
  return 0;
}
