#include "install/upgrade_reversal.h"

namespace kvx::install {
namespace {

text::Text FirstLineOf(EngineContext& context, const text::Text& path) {
  auto& files = context.files;
  const int slot = files.FreeFileU();
  text::Text line;
  files.OpenForInput(path, slot);
  files.LineInputU(slot, line);
  files.CloseU(slot);
  return text::Trim(line);
}

}  // namespace

bool UpgradeDataBelongsToThisProgram(EngineContext& context, const text::Text& folder) {
  const auto list = folder + u"\\" + kUpgradeFileList;
  if (!context.files.FileExistsU(list)) return false;
  try {
    return FirstLineOf(context, list) == context.settings.NAME + context.settings.VERSION;
  } catch (const FileError&) {
    return false;
  }
}

// The upgrade hand-over that parks files is not part of the engine yet, so
// there is nothing this engine knows how to restore: report failure, which
// leaves the folder untouched and tells the user where the data waits.
bool PlaceUpgradeFilesReversal(EngineContext&, const text::Text&) { return false; }

}  // namespace kvx::install
