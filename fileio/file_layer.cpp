// The open-file table and the layer's process-wide state.
#include "fileio/file_layer.h"

#include "fileio/file_layer_internal.h"

namespace kvx::fileio {

using internal::kBadFileNumber;

FileLayer::FileLayer(platform::FileSystem& fs, platform::System& system, platform::Ui& ui)
    : fs_(fs), system_(system), ui_(ui) {}

void FileLayer::SetEventLogger(std::function<void(TextView message)> logger) {
  log_event_ = std::move(logger);
}

void FileLayer::LogEvent(TextView message) {
  if (log_event_) log_event_(message);
}

// Slot numbers run from 1 to kSlotCount. A result of 0 means every slot is in use.
int FileLayer::FreeFileU() const {
  for (int i = 1; i <= kSlotCount; ++i)
    if (slots_[i].handle == platform::kNoFile) return i;
  return 0;
}

// An out-of-range number gets one shared empty slot whose handle is kNoFile, so callers can read
// it without a range check.
const FileSlot& FileLayer::Slot(int slot) const {
  static const FileSlot kNone{};
  return slot >= 1 && slot <= kSlotCount ? slots_[slot] : kNone;
}

FileSlot* FileLayer::OpenSlot(int slot) {
  if (slot < 1 || slot > kSlotCount || slots_[slot].handle == platform::kNoFile) return nullptr;
  return &slots_[slot];
}

FileSlot& FileLayer::SlotForOpen(int slot) {
  // Any number outside 1..kSlotCount raises error 52.
  if (slot < 1 || slot > kSlotCount) internal::RaiseNumber(kBadFileNumber, u"FileLayer");
  CloseU(slot);  // reusing a slot that was never closed must not leak its handle
  return slots_[slot];
}

void FileLayer::CloseU(int slot) {
  // kAllSlots closes each slot in turn. Slots that are free are skipped by OpenSlot.
  if (slot == kAllSlots) {
    for (int i = 1; i <= kSlotCount; ++i) CloseU(i);
    return;
  }
  FileSlot* open = OpenSlot(slot);
  if (!open) return;
  // The handle is flushed before it is closed. The slot is then reset to its defaults, so
  // FreeFileU sees it as free again.
  fs_.Flush(open->handle);
  fs_.Close(open->handle);
  *open = FileSlot{};
}

void FileLayer::ReadExactly(FileSlot& slot, void* buffer, uint32_t count) {
  uint32_t read = 0;
  // A short read raises 75 just like a failed one, so callers either get exactly count bytes or an
  // exception.
  if (fs_.Read(slot.handle, buffer, count, read) != 0 || read != count)
    internal::RaiseNumber(internal::kPathFileAccessError, u"FileLayer");
}

void FileLayer::WriteAll(FileSlot& slot, const std::vector<uint8_t>& bytes, uint32_t* written) {
  uint32_t done = 0;
  const platform::WinError code =
      fs_.Write(slot.handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
  // The count is reported before raising, so a caller passing `written` still sees how much of a
  // partial write landed.
  if (written) *written = done;
  if (code != 0 || done != bytes.size())
    internal::RaiseNumber(internal::kPathFileAccessError, u"FileLayer");
}

bool FileLayer::SetCurrentDirectoryU(TextView path) {
  return fs_.SetCurrentDirectory(path) == 0;
}

}  // namespace kvx::fileio
