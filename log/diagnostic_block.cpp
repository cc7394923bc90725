/*
 * Builds the fixed closing lines of a diagnostic-mode log. For two helper DLLs in the system
 * folder and one in the setup source folder, it reports whether each file exists and its size.
 * Each probe catches its own file errors, so a failure changes only that DLL's line.
 */
#include "log/diagnostic_block.h"

#include <algorithm>

#include "core/engine_context.h"

namespace kvx::log {

namespace {

using text::Text;

// Label + "True"/"False" + "/" + size in bytes (0 when unreadable). A failing
// probe only spoils its own line.
Text PresenceLine(fileio::FileLayer& files, const Text& label, const Text& path) {
  bool present = false;
  int64_t size = 0;
  try {
    present = files.FileExistsU(path);
    // A negative length is clamped to 0; if FileExistsU throws, the line reads False/0, and if
    // only FileLenU throws, the presence already read is kept with size 0.
    size = std::max<int64_t>(files.FileLenU(path), 0);
  } catch (const FileError&) {
  }
  return label + (present ? u"True" : u"False") + u"/" + text::FromInt(size);
}

}  // namespace

std::vector<Text> DiagnosticBlockLines(EngineContext& context) {
  fileio::FileLayer& files = context.files;
  const Text& system = context.folders.SystemFolder;
  const Text& source = context.settings.SetupFolder;
  return {
      u"*DLL INFORMATION*",
      PresenceLine(files, u"GIF89.DLL in System Folder: ", system + u"\\Gif89.dll"),
      PresenceLine(files, u"psapi.dll in System Folder: ", system + u"\\psapi.dll"),
      PresenceLine(files, u"psapi.dll in Source Folder: ", source + u"\\psapi.dll"),
      u"",
      u"END DIAGNOSTIC MODE LOG FILE",
  };
}

}  // namespace kvx::log
