// Opening text files for input, the line reader and whole-file reads.
#include <algorithm>

#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

using internal::FileOp;
using platform::SeekOrigin;

// At most this many bytes are scanned during content detection.
constexpr uint64_t kDetectLimit = 100000000;
constexpr uint32_t kDetectChunk = 65536;
constexpr uint32_t kLineChunk = 1000;
// A file larger than this gives empty contents from GetContents.
constexpr int64_t kContentsLimit = 500000000;

[[noreturn]] void RaiseAccessError() {
  internal::RaiseNumber(internal::kPathFileAccessError, u"LineInputU");
}

// The bytes of one line, read forward from its start in 1000-byte chunks.
class LineBytes {
 public:
  // Reads start at the handle's current position, which the caller has placed at the line start;
  // left_ counts the file's bytes after that point.
  LineBytes(platform::FileSystem& fs, platform::FileHandle handle, int64_t start, int64_t size)
      : fs_(fs), handle_(handle), left_(size - start) {}

  // True when the line holds at least `count` bytes (reading more as needed).
  bool Has(size_t count) {
    while (bytes_.size() < count && left_ > 0) {
      const uint32_t chunk = static_cast<uint32_t>(std::min<int64_t>(kLineChunk, left_));
      const size_t old = bytes_.size();
      bytes_.resize(old + chunk);
      uint32_t read = 0;
      // A short read ends the line input with an access error.
      if (fs_.Read(handle_, bytes_.data() + old, chunk, read) != 0 || read != chunk)
        RaiseAccessError();
      left_ -= chunk;
    }
    return bytes_.size() >= count;
  }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  platform::FileSystem& fs_;
  platform::FileHandle handle_;
  int64_t left_;
  std::vector<uint8_t> bytes_;
};

struct LineEnd {
  bool found = false;
  size_t end = 0;   // bytes of the line before its terminator
  size_t next = 0;  // where the next line starts, from the line's start
};

LineEnd FindByteLineEnd(LineBytes& b, bool cr_only) {
  for (size_t i = 0; b.Has(i + 1); ++i) {
    // CR LF, a lone CR, or (unless cr_only is set) a lone LF ends the line. For "ab\r\ncd" the end
    // is 2 and next is 4. With cr_only, a lone LF stays part of the line.
    if (b[i] == 0x0D) return {true, i, b.Has(i + 2) && b[i + 1] == 0x0A ? i + 2 : i + 1};
    if (b[i] == 0x0A && !cr_only) return {true, i, i + 1};
  }
  return {};
}

// UTF-16 units start at even file offsets.
LineEnd FindUtf16LineEnd(LineBytes& b, int64_t start, bool big_endian) {
  // An odd start skips one byte so that units stay on even offsets; only a unit whose high byte is
  // 0 can be CR or LF.
  for (size_t i = start % 2; b.Has(i + 2); i += 2) {
    const uint8_t lo = big_endian ? b[i + 1] : b[i];
    const uint8_t hi = big_endian ? b[i] : b[i + 1];
    if (hi != 0) continue;
    if (lo == 0x0D) {
      const bool lf = big_endian ? b.Has(i + 4) && b[i + 2] == 0 && b[i + 3] == 0x0A
                                 : b.Has(i + 3) && b[i + 2] == 0x0A;
      return {true, i, lf ? i + 4 : i + 2};
    }
    if (lo == 0x0A) return {true, i, i + 2};
  }
  return {};
}

bool IsMarkerText(const Text& s) { return s == kAnsiReadError || s == kUtf32ReadError; }

}  // namespace

OpenResult FileLayer::OpenDetecting(TextView path, FileSlot& slot, int requested, FileOp op) {
  const int64_t size = FileLenU(path);
  // A negative length is raised as file-not-found.
  if (size < 0) internal::Raise(op, platform::win_error::kFileNotFound);
  platform::FileHandle handle = platform::kNoFile;
  const platform::WinError code = fs_.Open(LongPathForm(path, false), platform::FileAccess::kRead,
                                           platform::FileCreation::kOpenExisting, true, handle);
  if (code != 0) internal::Raise(op, code);
  // The slot holds the handle before detection, so the catch below can close it and clear the
  // slot.
  slot.handle = handle;
  slot.size = size;

  OpenResult result;
  // A known code page still runs detection, for the result and for skipping the mark, but the slot
  // keeps the requested encoding. An unknown code page is used as given, with no detection and no
  // skip.
  const bool detect = requested == kDetect || IsKnownEncoding(requested);
  try {
    if (detect && size > 0) {
      uint8_t head[4] = {};
      const uint32_t want = static_cast<uint32_t>(std::min<int64_t>(4, size));
      uint32_t read = 0;
      if (fs_.Read(handle, head, want, read) != 0 || read != want)
        internal::RaiseNumber(internal::kDeviceIoError, u"OpenForInput");
      size_t mark = 0;
      result.detected = DetectByteOrderMark(head, read, mark);
      result.has_bom = mark > 0;
      // Without a mark, the content heuristic decides, reading from the start of the file.
      if (!result.has_bom) result.detected = DetectContent(handle, size);
      int64_t position = 0;
      // Leaves the file positioned just past the mark, or at 0, which is where reading begins.
      if (fs_.Seek(handle, static_cast<int64_t>(mark), SeekOrigin::kBegin, position) != 0)
        internal::RaiseNumber(internal::kPathFileAccessError, u"OpenForInput");
    }
  } catch (...) {
    fs_.Close(handle);
    slot = FileSlot{};
    throw;
  }
  if (!detect) result.detected = static_cast<TextEncoding>(requested);
  slot.encoding = requested == kDetect ? result.detected : static_cast<TextEncoding>(requested);
  return result;
}

TextEncoding FileLayer::DetectContent(platform::FileHandle handle, int64_t size) {
  int64_t position = 0;
  if (fs_.Seek(handle, 0, SeekOrigin::kBegin, position) != 0)
    internal::RaiseNumber(internal::kPathFileAccessError, u"OpenForInput");
  TextEncodingDetector detector;
  std::vector<uint8_t> chunk(kDetectChunk);
  uint64_t left = std::min<uint64_t>(static_cast<uint64_t>(size), kDetectLimit);
  while (left > 0 && !detector.Done()) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kDetectChunk, left));
    uint32_t read = 0;
    if (fs_.Read(handle, chunk.data(), want, read) != 0 || read != want)
      internal::RaiseNumber(internal::kDeviceIoError, u"OpenForInput");
    detector.Feed(chunk.data(), read);
    left -= read;
  }
  return detector.Finish();
}

OpenResult FileLayer::OpenForInput(TextView path, int slot, int requested) {
  return OpenDetecting(path, SlotForOpen(slot), requested, FileOp::kOpenForInput);
}

bool FileLayer::LineInputU(int slot, Text& line, int encoding, bool cr_only) {
  line.clear();
  FileSlot* open = OpenSlot(slot);
  if (!open) internal::RaiseNumber(internal::kBadFileNumber, u"LineInputU");
  const TextEncoding enc =
      encoding == kDetect ? open->encoding : static_cast<TextEncoding>(encoding);
  int64_t start = 0;
  if (fs_.Seek(open->handle, 0, SeekOrigin::kCurrent, start) != 0) RaiseAccessError();
  // At or past the end there is no line: the result is false with an empty line.
  if (start >= open->size) return false;

  LineBytes bytes(fs_, open->handle, start, open->size);
  LineEnd end;
  if (enc == TextEncoding::kUtf16Le || enc == TextEncoding::kUtf16Be) {
    end = FindUtf16LineEnd(bytes, start, enc == TextEncoding::kUtf16Be);
  } else if (enc == TextEncoding::kUtf32Le || enc == TextEncoding::kUtf32Be) {
    // UTF-32 text is never split into lines; the rest of the file becomes one line.
    bytes.Has(static_cast<size_t>(open->size - start));  // the rest in one piece
  } else {
    end = FindByteLineEnd(bytes, cr_only);
  }
  const size_t length = end.found ? end.end : bytes.size();
  Text converted = DecodeText(bytes.data(), length, enc, system_);
  // Content judged binary gives false and an empty line.
  if (IsMarkerText(converted)) return false;
  line = std::move(converted);

  const int64_t next = end.found ? start + static_cast<int64_t>(end.next) : open->size;
  int64_t position = 0;
  if (fs_.Seek(open->handle, next, SeekOrigin::kBegin, position) != 0) RaiseAccessError();
  // True only when a terminator was found and more bytes follow. For "a\r\nb" the first call gives
  // "a" and true and the second gives "b" and false, so a caller must use the line even when false
  // comes back.
  return end.found && next < open->size;
}

Text FileLayer::GetContents(TextView path, OpenResult* result, int requested) {
  FileSlot local;
  // The slot is local, so its handle is closed here on both the normal and the error path.
  const OpenResult opened = OpenDetecting(path, local, requested, FileOp::kGetContents);
  if (result) *result = opened;
  Text contents;
  try {
    int64_t position = 0;
    // The current position equals the mark's length, so the mark is not read as content.
    if (fs_.Seek(local.handle, 0, SeekOrigin::kCurrent, position) != 0)
      internal::RaiseNumber(internal::kPathFileAccessError, u"GetContents function");
    if (local.size <= kContentsLimit && local.size > position) {
      std::vector<uint8_t> bytes(static_cast<size_t>(local.size - position));
      ReadExactly(local, bytes.data(), static_cast<uint32_t>(bytes.size()));
      contents = text::CutAtNul(internal::ConvertBytes(bytes.data(), bytes.size(),
                                                       local.encoding, system_, false));
    }
  } catch (...) {
    fs_.Close(local.handle);
    throw;
  }
  fs_.Close(local.handle);
  return contents;
}

}  // namespace kvx::fileio
