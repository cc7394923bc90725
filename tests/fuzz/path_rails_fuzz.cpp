// libFuzzer target: arbitrary UTF-16 text as a path the uninstaller is asked
// to delete, through its path rails, on a simulated Windows with a program
// folder that holds a junction.
#include <cstddef>
#include <cstdint>

#include "platform/sim/sim_windows.h"
#include "tests/fuzz/fuzz_text.h"
#include "uninstaller/path_safety.h"

namespace {

// Made once: the rails only read the file system.
kvx::sim::SimWindows& Machine() {
  static kvx::sim::SimWindows* sim = [] {
    auto* made = new kvx::sim::SimWindows;
    made->files.WriteFile(u"C:\\Program Files\\Tool\\tool.exe", "MZ");
    made->files.MakeFolder(u"C:\\Program Files\\Tool\\link");
    made->files.MakeReparsePoint(u"C:\\Program Files\\Tool\\link");
    return made;
  }();
  return *sim;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made once as well: the rails learn the protected folders when they are
  // made and only read afterwards, and learning them costs more than a path.
  static kvx::uninstaller::PathSafety safety(Machine().platform());
  const kvx::text::Text path = FuzzText(data, size);
  safety.IsProtectedFolder(path);
  safety.MayRemove(path);
  safety.ThroughLink(path);
  return 0;
}
