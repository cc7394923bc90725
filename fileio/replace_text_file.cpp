// Rewriting a file that must never be lost halfway.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {

void FileLayer::ReplaceTextFile(TextView path, TextView text, int encoding) {
  // The text is written without a line break, in the slot's encoding.
  ReplaceTextFile(path, [&](int slot) { PrintU(slot, text, kDetect, false); }, encoding);
}

void FileLayer::ReplaceTextFile(TextView path, const std::function<void(int slot)>& print,
                                int encoding) {
  // The new content goes to a sibling file first, so the old file stays whole until the replace.
  const Text fresh = Text(path) + u".new";
  const auto discard_fresh = [&] { fs_.DeleteFile(LongPathForm(fresh, false)); };
  if (PathKindU(fresh) == 1) {  // left by an earlier run that stopped here
    SetAttrU(fresh, platform::file_attribute::kNormal);
    discard_fresh();
  }
  const int slot = FreeFileU();
  if (slot == 0) internal::RaiseNumber(internal::kBadFileNumber, u"ReplaceTextFile");
  // On any failure while writing, the partial file is closed and deleted before the error is
  // rethrown.
  try {
    OpenForOutput(fresh, slot, encoding, true);
    print(slot);
    CloseU(slot);
  } catch (...) {
    CloseU(slot);
    discard_fresh();
    throw;
  }
  const bool existed = PathKindU(path) == 1;
  const uint32_t attributes = existed ? GetAttr(path) : platform::file_attribute::kNormal;
  // The old file's attributes are cleared for the replace and put back afterwards, whether the
  // replace succeeded or not.
  if (existed) SetAttrU(path, platform::file_attribute::kNormal);
  const platform::WinError code =
      fs_.ReplaceFile(LongPathForm(fresh, false), LongPathForm(path, true));
  if (existed) SetAttrU(path, attributes);
  if (code != 0) {
    // The fresh file is deleted before the error is raised.
    discard_fresh();
    internal::Raise(internal::FileOp::kNameUMoveFileEx, code);
  }
}

}  // namespace kvx::fileio
