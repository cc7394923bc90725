// Text encodings by Windows code-page number, with byte-order marks, the
// content heuristic and the conversions between bytes and UTF-16 text.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text.h"
#include "platform/system.h"

namespace kvx::fileio {

enum class TextEncoding : int32_t {
  kAnsi = 0,
  kUtf8 = 65001,
  kUtf16Le = 1200,
  kUtf16Be = 1201,
  kUtf32Le = 12000,
  kUtf32Be = 12001,
};

// In arguments: detect (input), the default (output) or the slot's encoding.
constexpr int kDetect = -1;

bool IsKnownEncoding(int code_page);
std::vector<uint8_t> ByteOrderMark(TextEncoding encoding);
// The mark at the start of the bytes (size tells how long it is); kAnsi with
// length 0 when there is none.
TextEncoding DetectByteOrderMark(const uint8_t* bytes, size_t count, size_t& mark_length);
// The content heuristic for text without a mark.
TextEncoding DetectTextEncoding(const uint8_t* bytes, size_t count);

// The same heuristic fed in pieces, so that large files need not be held whole.
class TextEncodingDetector {
 public:
  void Feed(const uint8_t* bytes, size_t count);
  // True once more bytes cannot change the result.
  bool Done() const { return done_; }
  TextEncoding Finish();

 private:
  enum class Verdict { kNone, kStop, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be };
  void Examine(size_t index, size_t following);  // index into window_
  Verdict ProbeAt(size_t index, size_t following) const;
  void CheckUtf8(uint8_t byte);

  std::vector<uint8_t> window_;  // up to 3 examined bytes, then those not yet examined
  size_t examined_in_window_ = 0;
  uint64_t position_ = 0;  // 1-based position of the next byte to examine, minus 1
  Verdict verdict_ = Verdict::kNone;
  int separators_ = 0;
  int utf8_pending_ = 0;
  bool valid_seen_ = false;
  bool invalid_seen_ = false;
  bool done_ = false;
};

// Marker texts the conversion yields for content that is not text.
inline constexpr char16_t kAnsiReadError[] = u"<<***ERROR ON ANSI READ***>>";
inline constexpr char16_t kUtf32ReadError[] = u"<<***ERROR ON UTF32 READ***>>";

text::Text DecodeText(const uint8_t* bytes, size_t count, TextEncoding encoding,
                      platform::System& system);
std::vector<uint8_t> EncodeText(text::TextView text, TextEncoding encoding,
                                platform::System& system);
std::vector<uint8_t> LineBreak(TextEncoding encoding);

// In-memory conversion: with kDetect only a mark is recognised (no mark: ANSI);
// the mark is removed and the text cut at its first NUL.
text::Text BytesToText(const std::vector<uint8_t>& bytes, int encoding, TextEncoding* detected,
                       platform::System& system);

}  // namespace kvx::fileio
