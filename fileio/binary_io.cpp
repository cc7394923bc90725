// Binary files: whole-array reads and writes through the slot table.
#include <algorithm>

#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

using internal::FileOp;
using platform::FileAccess;
using platform::FileCreation;

// Cap of one billion bytes, on both a single read's count and the size of the file being read.
constexpr uint64_t kMaxBinaryRead = 1000000000;
// Reads go in pieces of 1 MiB (1048576 bytes), so each ReadExactly call gets a count that fits in
// 32 bits.
constexpr uint32_t kReadChunk = 1u << 20;

}  // namespace

// The length is taken by path before the open and kept in the slot for GetBytesU's count-zero
// case. A failed open raises the mapped file error before the slot gets a handle.
void FileLayer::OpenForBinaryInput(TextView path, int slot) {
  FileSlot& target = SlotForOpen(slot);
  const int64_t size = FileLenU(path);
  platform::FileHandle handle = platform::kNoFile;
  const platform::WinError code = fs_.Open(LongPathForm(path, false), FileAccess::kRead,
                                           FileCreation::kOpenExisting, false, handle);
  if (code != 0) internal::Raise(FileOp::kOpenForBinaryInput, code);
  target.handle = handle;
  target.size = size;
}

std::vector<uint8_t> FileLayer::GetBytesU(int slot, uint64_t count) {
  FileSlot* open = OpenSlot(slot);
  // A slot that is not open gives an empty vector, not an error.
  if (!open) return {};
  // A count of 0 means the whole file as sized at open time. An unknown, negative size raises a
  // path/file access error instead.
  if (count == 0) {
    if (open->size < 0) internal::RaiseNumber(internal::kPathFileAccessError, u"GetBytesU");
    count = static_cast<uint64_t>(open->size);
  }
  // The file size is checked against the cap even when a smaller count is asked for.
  if (count > kMaxBinaryRead || (open->size > 0 && uint64_t(open->size) > kMaxBinaryRead))
    internal::RaiseNumber(internal::kPathFileAccessError, u"GetBytesU");
  std::vector<uint8_t> bytes(count);
  for (uint64_t done = 0; done < count;) {
    const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(kReadChunk, count - done));
    ReadExactly(*open, bytes.data() + done, chunk);
    done += chunk;
  }
  return bytes;
}

void FileLayer::OpenForBinaryOutput(TextView path, int slot) {
  FileSlot& target = SlotForOpen(slot);
  const Text written_path = LongPathForm(path, true);
  // The delete's result is ignored, so a file that does not exist is fine, and CREATE_ALWAYS then
  // starts the file empty.
  fs_.DeleteFile(written_path);
  platform::FileHandle handle = platform::kNoFile;
  const platform::WinError code =
      fs_.Open(written_path, FileAccess::kWrite, FileCreation::kCreateAlways, false, handle);
  if (code != 0) internal::Raise(FileOp::kOpenForBinaryOutput, code);
  target.handle = handle;
  target.size = 0;
}

void FileLayer::PutBytesU(int slot, const std::vector<uint8_t>& bytes, uint32_t* written) {
  if (written) *written = 0;
  FileSlot* open = OpenSlot(slot);
  // Empty data writes nothing and leaves *written at 0.
  if (!open || bytes.empty()) return;
  WriteAll(*open, bytes, written);
}

void FileLayer::WriteBinaryFile(TextView path, const std::vector<uint8_t>& bytes) {
  const int slot = FreeFileU();
  // FreeFileU returns 0 when no slot is free.
  if (slot == 0) internal::RaiseNumber(internal::kBadFileNumber, u"WriteBinaryFile");
  OpenForBinaryOutput(path, slot);
  // On a failed write the slot is closed before the error propagates, so the handle is not left
  // open.
  try {
    PutBytesU(slot, bytes);
  } catch (...) {
    CloseU(slot);
    throw;
  }
  CloseU(slot);
}

}  // namespace kvx::fileio
