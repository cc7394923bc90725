// Copies: the plain API copy and BestFileCopy with its move option, byte-stream
// fallback and size verification.
#include <algorithm>
#include <cmath>

#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

using platform::FileAccess;
using platform::FileCreation;

// Each read and write in StreamCopy moves up to 1 MiB.
constexpr uint32_t kStreamChunk = 1u << 20;

// Closes its handle when it goes out of scope, so every early return in StreamCopy releases both
// files.
struct HandleCloser {
  platform::FileSystem& fs;
  platform::FileHandle handle = platform::kNoFile;
  ~HandleCloser() {
    if (handle != platform::kNoFile) fs.Close(handle);
  }
};

}  // namespace

// Any failure raises a FileError mapped from the Windows code, so true is the only value ever
// returned.
bool FileLayer::FileCopyU(TextView source, TextView target, bool fail_if_exists) {
  const platform::WinError code =
      fs_.CopyFile(LongPathForm(source, false), LongPathForm(target, true), fail_if_exists);
  if (code != 0) internal::Raise(internal::FileOp::kFileCopyU, code);
  return true;
}

// Returns false on any open, read, short write or flush failure. The target is opened
// create-always, so an existing file is truncated first. A read of 0 bytes marks the end of the
// source.
bool FileLayer::StreamCopy(TextView source, TextView target) {
  HandleCloser in{fs_}, out{fs_};
  if (fs_.Open(LongPathForm(source, false), FileAccess::kRead, FileCreation::kOpenExisting, true,
               in.handle) != 0)
    return false;
  if (fs_.Open(LongPathForm(target, true), FileAccess::kWrite, FileCreation::kCreateAlways, true,
               out.handle) != 0)
    return false;
  std::vector<uint8_t> buffer(kStreamChunk);
  for (;;) {
    uint32_t read = 0, written = 0;
    if (fs_.Read(in.handle, buffer.data(), kStreamChunk, read) != 0) return false;
    if (read == 0) return fs_.Flush(out.handle) == 0;
    if (fs_.Write(out.handle, buffer.data(), read, written) != 0 || written != read) return false;
  }
}

void FileLayer::CountInstalled(int64_t target_size) {
  // Rounds to four decimal places, so 1536 bytes adds 1.5. A negative size means the length could
  // not be read and adds nothing.
  if (target_size >= 0) installed_kilobytes_ += std::round(double(target_size) / 1024 * 10000) / 10000;
}

// A copy takes the source's attributes; a read-only one must still go.
void FileLayer::DeleteMadeCopy(TextView target) {
  const Text path = LongPathForm(target, false);
  fs_.SetAttributes(path, platform::file_attribute::kNormal);
  fs_.DeleteFile(path);
}

// The ticket keys new_file_copies_ until FinishNewFileCopy or AbandonNewFileCopies removes it.
uint64_t FileLayer::StartNewFileCopy(TextView source, TextView target) {
  const uint64_t ticket = fs_.StartCopy(LongPathForm(source, false), LongPathForm(target, true));
  new_file_copies_[ticket] = {Text(source), Text(target)};
  return ticket;
}

bool FileLayer::FinishNewFileCopy(uint64_t ticket) {
  const auto started = new_file_copies_.find(ticket);
  if (started == new_file_copies_.end()) return false;
  // The entry is erased before the wait, so finishing the same ticket twice returns false the
  // second time.
  const NewFileCopy copy = std::move(started->second);
  new_file_copies_.erase(started);
  if (fs_.FinishCopy(ticket) == 0) {
    const int64_t target_size = FileLenU(copy.target);
    // If either length is unreadable, the sizes differ or the target is -1, and the target is
    // deleted.
    if (target_size >= 0 && target_size == FileLenU(copy.source)) {
      CountInstalled(target_size);
      return true;
    }
  }
  DeleteMadeCopy(copy.target);
  return false;
}

void FileLayer::AbandonNewFileCopies() {
  // Takes the lowest ticket first and waits for each copy before deleting the target it made.
  while (!new_file_copies_.empty()) {
    const auto oldest = new_file_copies_.begin();
    fs_.FinishCopy(oldest->first);
    DeleteMadeCopy(oldest->second.target);
    new_file_copies_.erase(oldest);
  }
}

void FileLayer::EndNewFileCopies() {
  // Pending copies are waited for and removed before the copy threads are ended.
  AbandonNewFileCopies();
  fs_.EndCopies();
}

bool FileLayer::BestFileCopy(TextView source, TextView target, CopyOptions& options) {
  const uint64_t threshold = options.move_threshold;
  int64_t source_size = -1;
  // The source size is read only when it is needed, either to verify or to compare against a size
  // threshold.
  if (options.verify || threshold > 0) source_size = FileLenU(source);

  auto try_move = [&] {
    try {
      // NameU raises on failure. The lambda turns that into false so the copy below can run
      // instead.
      return NameU(source, target, false);
    } catch (const FileError&) {
      return false;  // the copy below takes over
    }
  };
  bool moved = false;
  if (threshold == 1) {
    moved = try_move();
  } else if (threshold > 1 && source_size >= 0 && uint64_t(source_size) > threshold) {
    moved = try_move();
    const Text megabytes = text::FromDouble(double(threshold) / 1024 / 1024);
    LogEvent(u"File is > " + megabytes +
             (moved ? u"MB; Move performed instead and it succeeded."
                    : u"MB; Move attempt performed instead but it failed, so trying copy."));
  }

  // After a failed API copy, a byte-stream copy is tried. Whether the target existed before and
  // after that attempt decides the outcome.
  if (!moved &&
      fs_.CopyFile(LongPathForm(source, false), LongPathForm(target, true), false) != 0) {
    LogEvent(u"Warning: File failed to be copied with API.");
    const bool existed = FileExistsU(target);
    const bool streamed = StreamCopy(source, target);
    if (!FileExistsU(target)) {
      // No target exists, so verify is cleared and the caller does not try to check a missing
      // file.
      options.verify = false;
      return false;
    }
    // A target that was already there cannot be told apart from what the stream wrote. The copy is
    // reported as failed, and that file is left in place.
    if (existed) {
      LogEvent(u"Warning: File possibly was failed to be copied.");
      return false;
    }
    if (!streamed) {
      fs_.DeleteFile(LongPathForm(target, false));  // never leave a torn copy behind
      options.verify = false;
      return false;
    }
  }

  if (options.clear_attributes) SetAttrU(target, 0);
  if (options.attributes >= 0) {
    SetAttrU(target, static_cast<uint32_t>(options.attributes));
    LogEvent(u"File attributes set on " + Text(target) + u" is " +
             text::FromInt(options.attributes));
  }

  // The target is counted toward the installed total before the size comparison, so even a
  // mismatch that throws is counted.
  if (options.verify && source_size >= 0) {
    const int64_t target_size = FileLenU(target);
    CountInstalled(target_size);
    if (target_size != source_size)
      throw FileError(kGeneralFileError, u"BestFileCopy function",
                      u"FileCopy source and target bytes do not match or could not be verified "
                      u"to match.");
  }
  return true;
}

}  // namespace kvx::fileio
