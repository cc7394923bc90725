// libFuzzer target: arbitrary UTF-16 text as a path the uninstaller is asked
// to delete, through its path rails, on a simulated Windows with a program
// folder that holds a junction.
#include <cstddef>
#include <cstdint>

#include "platform/sim/sim_windows.h"
#include "tests/fuzz/fuzz_text.h"
#include "uninstaller/path_safety.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx::sim::SimWindows sim;
  sim.files.WriteFile(u"C:\\Program Files\\Tool\\tool.exe", "MZ");
  sim.files.MakeFolder(u"C:\\Program Files\\Tool\\link");
  sim.files.MakeReparsePoint(u"C:\\Program Files\\Tool\\link");
  kvx::uninstaller::PathSafety safety(sim.platform());
  const kvx::text::Text path = FuzzText(data, size);
  safety.IsProtectedFolder(path);
  safety.MayRemove(path);
  safety.ThroughLink(path);
  return 0;
}
