// libFuzzer target: arbitrary bytes as an uninstall data file, read as the
// uninstaller reads it (encoding detection, then the section parser).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/engine_context.h"
#include "platform/sim/sim_windows.h"
#include "uninstaller/uninstall_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made once: each input only replaces the one file.
  static kvx::sim::SimWindows* sim = new kvx::sim::SimWindows;
  const kvx::text::Text path = u"C:\\Program Files\\Tool\\KVXun.dat";
  sim->files.WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
  kvx::EngineContext context(sim->platform());
  try {
    const auto read = kvx::uninstaller::ParseUninstallData(context.files.GetContents(path));
    if (read.data) {
      for (const auto& file : read.data->files) {
        kvx::uninstaller::IsFullPath(file);
        kvx::uninstaller::HasWildcard(file);
      }
    }
  } catch (const kvx::FileError&) {
    // An unreadable file is refused by the caller.
  }
  return 0;
}
