// Opening text files for output or append, printing lines and whole texts.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

using internal::FileOp;
using platform::FileAccess;
using platform::FileCreation;

}  // namespace

void FileLayer::OpenForOutput(TextView path, int slot, int encoding, bool write_bom) {
  FileSlot& target = SlotForOpen(slot);
  const Text written_path = LongPathForm(path, true);
  fs_.DeleteFile(written_path);  // a stale file is replaced; failure shows on the create
  platform::FileHandle handle = platform::kNoFile;
  const platform::WinError code =
      fs_.Open(written_path, FileAccess::kWrite, FileCreation::kCreateAlways, true, handle);
  if (code != 0) internal::Raise(FileOp::kOpenForOutput, code);
  target.handle = handle;
  target.size = 0;
  // kDetect takes the layer's default encoding.
  target.encoding = encoding == kDetect ? default_encoding_ : static_cast<TextEncoding>(encoding);
  if (write_bom) {
    const std::vector<uint8_t> mark = ByteOrderMark(target.encoding);
    // Only Unicode encodings have a mark, so ANSI and other code pages write none even when a mark
    // is asked for.
    if (!mark.empty()) WriteAll(target, mark);
  }
}

void FileLayer::OpenForAppend(TextView path, int slot, int encoding, bool write_bom) {
  FileSlot& target = SlotForOpen(slot);
  TextEncoding chosen =
      encoding == kDetect ? default_encoding_ : static_cast<TextEncoding>(encoding);
  const int64_t size = FileLenU(path);
  // Appended text follows the encoding the file already has; an empty file has
  // none yet and takes the requested one.
  if (size > 0) {
    // The file is opened for input in the same slot only to learn its encoding, and is released
    // before the write handle takes the slot.
    chosen = OpenDetecting(path, target, kDetect, FileOp::kOpenForAppend).detected;
    CloseU(slot);
  }
  platform::FileHandle handle = platform::kNoFile;
  // A missing or empty file takes the requested encoding and, when write_bom is set, gets that
  // encoding's mark.
  const platform::WinError code = fs_.Open(LongPathForm(path, true), FileAccess::kWrite,
                                           FileCreation::kOpenAlways, true, handle);
  if (code != 0) internal::Raise(FileOp::kOpenForAppend, code);
  target.handle = handle;
  target.encoding = chosen;
  target.size = size > 0 ? size : 0;
  if (size > 0) {
    int64_t position = 0;
    // Writing continues after the existing bytes.
    if (fs_.Seek(handle, 0, platform::SeekOrigin::kEnd, position) != 0)
      internal::RaiseNumber(internal::kPathFileAccessError, u"OpenForAppend");
  } else if (write_bom) {
    const std::vector<uint8_t> mark = ByteOrderMark(chosen);
    if (!mark.empty()) WriteAll(target, mark);
  }
}

void FileLayer::PrintU(int slot, TextView text, int encoding, bool newline) {
  FileSlot* open = OpenSlot(slot);
  // A slot that is not open is ignored without any error.
  if (!open) return;
  const TextEncoding enc =
      encoding == kDetect ? open->encoding : static_cast<TextEncoding>(encoding);
  std::vector<uint8_t> bytes;
  if (!text.empty()) bytes = EncodeText(text, enc, system_);
  // An empty text with newline set writes only the line break in the slot's encoding, for example
  // 0D 00 0A 00 for UTF-16LE.
  if (newline) {
    const std::vector<uint8_t> br = LineBreak(enc);
    bytes.insert(bytes.end(), br.begin(), br.end());
  }
  if (!bytes.empty()) WriteAll(*open, bytes);
}

void FileLayer::WriteTextFile(TextView path, TextView text, int encoding, bool write_bom) {
  const int slot = FreeFileU();
  if (slot == 0) internal::RaiseNumber(internal::kBadFileNumber, u"WriteTextFile");
  // The open raises on its own failures; only a failure while printing needs the close below.
  OpenForOutput(path, slot, encoding, write_bom);
  try {
    PrintU(slot, text, kDetect, false);
  } catch (...) {
    CloseU(slot);
    throw;
  }
  CloseU(slot);
}

}  // namespace kvx::fileio
