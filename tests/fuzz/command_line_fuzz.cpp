// libFuzzer target: arbitrary UTF-16 text as the process command line of the
// engine and of the uninstaller, and as the engine's arguments for every
// switch reader.
#include <cstddef>
#include <cstdint>

#include "core/switches.h"
#include "startup/command_line.h"
#include "tests/fuzz/fuzz_text.h"
#include "uninstaller/command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kvx::text::Text line = FuzzText(data, size);
  const auto parts = kvx::startup::ReadCommandLine(line, u"Setup", u"C:\\Dist");
  for (const kvx::text::Text& args : {line, parts.command_args}) {
    kvx::HasSwitch(args, u"/VERYSILENT");
    kvx::IsDiagnosticMode(args);
    kvx::RunModeFromSwitches(args);
    kvx::InstallFolderSwitch(args);
    kvx::LanguageForceSwitch(args);
    kvx::WantsHelp(args);
    kvx::StartedByBootstrapper(args);
  }
  kvx::uninstaller::ReadUninstallCommand(line);
  return 0;
}
