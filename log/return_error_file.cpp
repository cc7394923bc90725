// The file a very silent run leaves for the program that started it.
#include "core/engine_context.h"
#include "log/install_log.h"
#include "log/log_path.h"

namespace kvx::log {

void WriteReturnErrorFile(EngineContext& context, TextView reason, TextView detail) {
  if (context.folders.TempFolder.empty()) return;
  fileio::FileLayer& files = context.files;
  Text path = InFolder(context.folders.TempFolder, kReturnErrorFileName);
  constexpr int kUtf16Le = static_cast<int>(fileio::TextEncoding::kUtf16Le);
  int slot = 0;
  // The run is already ending; a file that cannot be written is simply missing.
  try {
    slot = files.FreeFileU();
    files.OpenForOutput(path, slot, kUtf16Le, true);
    for (TextView line : {reason, TextView(context.language_name), TextView(), detail}) {
      files.PrintU(slot, line, kUtf16Le, true);
    }
  } catch (const FileError&) {
  }
  if (slot == 0) return;
  try {
    files.CloseU(slot);
  } catch (const FileError&) {
  }
}

}  // namespace kvx::log
