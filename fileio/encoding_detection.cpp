// The content heuristic for text without a byte-order mark: a probe for the
// wide encodings around line separators, and a UTF-8 validity scan.
#include "fileio/text_encoding.h"

namespace kvx::fileio {
namespace {

// Space, line feed and carriage return.
bool IsSeparator(uint8_t b) { return b == 0x20 || b == 0x0A || b == 0x0D; }

}  // namespace

// Looks at the byte at index and up to `following` bytes after it (0 to 3); pos is 1-based. At the
// first byte, 00 41 00 42 gives UTF-16 BE, 41 00 42 00 gives UTF-16 LE, and 41 00 00 00 gives
// UTF-32 LE.
TextEncodingDetector::Verdict TextEncodingDetector::ProbeAt(size_t index,
                                                            size_t following) const {
  auto next = [&](size_t k) { return window_[index + k]; };
  const uint64_t pos = position_ + 1;
  if (pos == 1) {
    if (following == 0) return Verdict::kNone;
    if (window_[index] == 0) {
      if (next(1) != 0) {
        if (following < 3 || (next(2) == 0 && next(3) != 0)) return Verdict::kUtf16Be;
      } else if (following == 3 && next(3) != 0) {
        return Verdict::kUtf32Be;
      }
      return Verdict::kNone;
    }
    if (next(1) != 0) {
      if (following == 3 && next(2) == 0 && next(3) == 0) return Verdict::kUtf32Le;
      return Verdict::kNone;
    }
    if (following < 3) return Verdict::kUtf16Le;
    if (next(2) == 0 && next(3) == 0) return Verdict::kUtf32Le;
    if (next(2) != 0 && next(3) == 0) return Verdict::kUtf16Le;
    return Verdict::kNone;
  }
  // At an odd position the separator is the low byte of a little-endian unit: "20 00 41" gives
  // UTF-16 LE and "0A 00 00 00" gives UTF-32 LE.
  if (pos % 2 == 1) {
    if (following == 3) {
      if (next(1) == 0 && next(2) == 0 && next(3) == 0) return Verdict::kUtf32Le;
      if (next(1) == 0 && next(2) != 0) return Verdict::kUtf16Le;
    } else if (following > 0 && next(1) == 0) {
      return Verdict::kUtf16Le;
    }
    return Verdict::kNone;
  }
  // At an even position the separator is the second byte of a unit: one zero before it gives
  // UTF-16 BE, and three zeros before it give UTF-32 BE.
  auto before = [&](size_t k) { return window_[index - k]; };
  // Near the start there are fewer than three bytes to look back on: at pos 2, only one.
  const uint64_t preceding = pos - 1 < 3 ? pos - 1 : 3;
  if (preceding == 3) {
    if (before(1) == 0 && before(2) == 0 && before(3) == 0) return Verdict::kUtf32Be;
    if (before(1) == 0 && before(2) != 0) return Verdict::kUtf16Be;
  } else if (before(1) == 0) {
    return Verdict::kUtf16Be;
  }
  return Verdict::kNone;
}

// utf8_pending_ counts the continuation bytes still due. valid_seen_ is set when a multibyte
// sequence completes. Any break clears valid_seen_ and sets invalid_seen_ for good, and once a
// wide verdict exists, a break also ends detection.
void TextEncodingDetector::CheckUtf8(uint8_t b) {
  bool broken = false;
  if (utf8_pending_ > 0) {
    if ((b & 0xC0) == 0x80) {
      if (--utf8_pending_ == 0) valid_seen_ = true;
      return;
    }
    utf8_pending_ = 0;
    broken = true;  // the breaking byte does not start a new sequence
  } else if (b < 0x80) {
    return;
  } else if ((b & 0xE0) == 0xC0) {
    utf8_pending_ = 1;
  } else if ((b & 0xF0) == 0xE0) {
    utf8_pending_ = 2;
  } else if ((b & 0xF8) == 0xF0) {
    utf8_pending_ = 3;
  } else {
    broken = true;
  }
  if (!broken) return;
  valid_seen_ = false;
  invalid_seen_ = true;
  if (verdict_ != Verdict::kNone) done_ = true;
}

void TextEncodingDetector::Examine(size_t index, size_t following) {
  const uint8_t b = window_[index];
  // The verdict is probed only while there is none: always at the first byte, and afterwards only
  // at separators. The sixth separator stops probing with kStop.
  if (verdict_ == Verdict::kNone) {
    if (position_ == 0) {
      verdict_ = ProbeAt(index, following);
    } else if (IsSeparator(b)) {
      const Verdict v = ProbeAt(index, following);
      if (++separators_ == 6) {
        verdict_ = Verdict::kStop;
      } else {
        verdict_ = v;
      }
    }
  }
  CheckUtf8(b);
  ++position_;
}

void TextEncodingDetector::Feed(const uint8_t* bytes, size_t count) {
  window_.insert(window_.end(), bytes, bytes + count);
  // A byte is examined only when three more follow it in the window, so ProbeAt always has its
  // look-ahead.
  while (!done_ && examined_in_window_ + 3 < window_.size()) {
    Examine(examined_in_window_, 3);
    ++examined_in_window_;
  }
  // Examined bytes are dropped except the last three, which ProbeAt needs for its look-back.
  if (examined_in_window_ > 3) {
    window_.erase(window_.begin(), window_.begin() + (examined_in_window_ - 3));
    examined_in_window_ = 3;
  }
}

TextEncoding TextEncodingDetector::Finish() {
  while (!done_ && examined_in_window_ < window_.size()) {
    // The remaining bytes get fewer following bytes, down to 0 for the last one.
    Examine(examined_in_window_, window_.size() - examined_in_window_ - 1);
    ++examined_in_window_;
  }
  done_ = true;
  // A wide verdict is used only when no completed UTF-8 sequence is standing as valid.
  if (!valid_seen_) {
    switch (verdict_) {
      case Verdict::kUtf16Le: return TextEncoding::kUtf16Le;
      case Verdict::kUtf16Be: return TextEncoding::kUtf16Be;
      case Verdict::kUtf32Le: return TextEncoding::kUtf32Le;
      case Verdict::kUtf32Be: return TextEncoding::kUtf32Be;
      default: break;
    }
  }
  // Text with at least one valid multibyte sequence and no breaks is UTF-8. Pure ASCII with no
  // wide verdict, or text with any break, is ANSI.
  if (valid_seen_ && !invalid_seen_) return TextEncoding::kUtf8;
  return TextEncoding::kAnsi;
}

TextEncoding DetectTextEncoding(const uint8_t* bytes, size_t count) {
  TextEncodingDetector detector;
  detector.Feed(bytes, count);
  return detector.Finish();
}

}  // namespace kvx::fileio
