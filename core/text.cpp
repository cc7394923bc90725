/*
 * Case mapping, searching, trimming, number reading and formatting, and UTF-8/UTF-16 conversion,
 * all over 16-bit code units. Every case-insensitive test upper-cases both sides through a
 * swappable function pointer. That pointer defaults to a built-in mapping for ASCII, Latin-1,
 * Latin Extended-A, Greek and Cyrillic, and SetUpperCaser replaces it. The number readers take a
 * decimal or hexadecimal prefix and stop at the first character that cannot continue it.
 */
#include "core/text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kvx::text {
namespace {

// Latin-1, Greek and the main Cyrillic small letters sit 32 above their capitals, and the Cyrillic
// 0x450 row sits 80 above. Latin Extended-A alternates capital and small, and which parity is the
// capital flips between runs. The division sign 0xF7 and dotless i 0x131 are left unchanged.
char16_t UpperOf(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x137 && c != 0x131) return (c & 1) ? c - 1 : c;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return (c & 1) ? c - 1 : c;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  // This must come before the 0x3B1–0x3C9 range, which would map final sigma to 0x3A2, a code
  // point with no letter.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3B1 && c <= 0x3C9) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// Inverts UpperOf: 0x178 goes back to 0xFF, and dotted capital I 0x130 is left unchanged.
char16_t LowerOf(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137 && c != 0x130) return (c & 1) ? c : c + 1;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return (c & 1) ? c : c + 1;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

CaseMapper g_upper = &SimpleUpper;
CaseMapper g_lower = &SimpleLower;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

Text SimpleUpper(TextView s) {
  Text out(s);
  for (auto& c : out) c = UpperOf(c);
  return out;
}

Text SimpleLower(TextView s) {
  Text out(s);
  for (auto& c : out) c = LowerOf(c);
  return out;
}

void SetUpperCaser(CaseMapper upper, CaseMapper lower) {
  // A null pointer restores the built-in mapping, so g_upper and g_lower are never null.
  g_upper = upper ? upper : &SimpleUpper;
  g_lower = lower ? lower : &SimpleLower;
}

Text ToUpper(TextView s) { return g_upper(s); }
Text ToLower(TextView s) { return g_lower(s); }

bool EqualsNoCase(TextView a, TextView b) {
  return a.size() == b.size() && ToUpper(a) == ToUpper(b);
}

// Only the part searched is upper-cased, so a loop over the hits reads the
// text once rather than once per hit.
size_t FindNoCase(TextView haystack, TextView needle, size_t from) {
  // With from equal to the size, an empty tail is still searched, so only an empty needle can be
  // found there.
  if (from > haystack.size()) return npos;
  const size_t at = ToUpper(haystack.substr(from)).find(ToUpper(needle));
  return at == npos ? npos : from + at;
}

bool ContainsNoCase(TextView haystack, TextView needle) {
  return FindNoCase(haystack, needle) != npos;
}

bool StartsWithNoCase(TextView s, TextView prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(TextView s, TextView suffix) {
  // The length guard keeps the subtraction from wrapping around, which would make substr throw
  // out_of_range.
  return s.size() >= suffix.size() &&
         EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

Text Trim(TextView s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return Text(s.substr(b, e - b));
}

Text TrimRight(TextView s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return Text(s.substr(0, e));
}

// substr clamps to the text's length, so a shorter s compares unequal instead of throwing.
bool StartsWith(TextView s, TextView prefix) { return s.substr(0, prefix.size()) == prefix; }

bool EndsWith(TextView s, TextView suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool Contains(TextView s, TextView needle) { return s.find(needle) != npos; }

Text ReplaceAll(TextView s, TextView from, TextView to) {
  // An empty pattern would match at one position forever without advancing, so the text comes back
  // unchanged. Matches are replaced left to right without overlap: ReplaceAll("aaa", "aa", "b")
  // gives "ba".
  if (from.empty()) return Text(s);
  Text out;
  size_t pos = 0;
  for (size_t hit; (hit = s.find(from, pos)) != npos; pos = hit + from.size()) {
    out.append(s.substr(pos, hit - pos)).append(to);
  }
  out.append(s.substr(pos));
  return out;
}

Text Before(TextView s, TextView marker) {
  size_t p = s.find(marker);
  return Text(p == npos ? s : s.substr(0, p));
}

Text After(TextView s, TextView marker) {
  size_t p = s.find(marker);
  return p == npos ? Text() : Text(s.substr(p + marker.size()));
}

// With no NUL, find gives npos and substr keeps the whole text.
Text CutAtNul(TextView s) { return Text(s.substr(0, s.find(u'\0'))); }

double LeadingNumber(TextView s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  std::string literal;
  // " -12.5kg" gives -12.5 and "1.2.3" gives 1.2; "-" or "." alone give 0 because no digit was
  // seen.
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) literal += char(s[i++]);
  bool dot = false, digits = false;
  for (; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= u'0' && c <= u'9') {
      literal += char(c);
      digits = true;
    } else if (c == u'.' && !dot) {
      literal += '.';
      dot = true;
    } else {
      break;
    }
  }
  // Only ASCII digits, a sign and a dot reach strtod. A very long digit run gives infinity, which
  // LeadingInteger clamps.
  return digits ? std::strtod(literal.c_str(), nullptr) : 0.0;
}

// Converting a double outside the 64-bit range is undefined, and a number of
// enough digits in a hostile file reaches it: clamp first.
int64_t LeadingInteger(TextView s) {
  // 2^63 is exact as a double while the int64 maximum is not, so testing against 2^63 keeps every
  // value that reaches the cast within range.
  constexpr double kTwoToThe63 = 9223372036854775808.0;
  const double value = LeadingNumber(s);
  if (value >= kTwoToThe63) return std::numeric_limits<int64_t>::max();
  if (value <= -kTwoToThe63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

Text HexBytes(const uint8_t* bytes, size_t count) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  Text hex;
  hex.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // The high nibble comes first: {0x0A, 0xFF} gives "0AFF".
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

uint64_t LeadingHexNumber(TextView digits, uint64_t ceiling) {
  uint64_t value = 0;
  for (char16_t c : digits) {
    const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                               : -1;
    // The ceiling is tested before multiplying; with the default UINT64_MAX >> 4, value * 16 + 15
    // still fits in 64 bits. "FF" gives 255.
    if (digit < 0 || value > ceiling) break;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

// nearbyint follows the current rounding mode; under the default round-to-nearest, 2.5 gives 2 and
// 3.5 gives 4.
double RoundHalfEven(double value) { return std::nearbyint(value); }

Text FromInt(int64_t value) { return FromUtf8(std::to_string(value)); }
Text FromUInt(uint64_t value) { return FromUtf8(std::to_string(value)); }

Text FromDouble(double value, int max_decimals) {
  char buf[64];
  // FromDouble(2.5) prints "2.5000" and becomes "2.5"; 3.0 becomes "3". -0.00001 prints "-0.0000",
  // which is cut to "-0" and then made "0". Zeros are only cut after a dot, so 100 with no
  // decimals keeps them.
  std::snprintf(buf, sizeof buf, "%.*f", max_decimals, value);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return FromUtf8(s);
}

Text FromUtf8(std::string_view in) {
  Text out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    unsigned char c = in[i];
    uint32_t cp;
    int extra;
    // The lead byte gives the number of continuation bytes; a byte that cannot start a sequence
    // becomes U+FFFD and is skipped alone.
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out += u'\uFFFD'; ++i; continue; }
    // A sequence cut short by the end of the input adds one U+FFFD and ends the conversion.
    if (i + extra >= in.size() && extra > 0) {
      out += u'\uFFFD';
      break;
    }
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    i += extra + 1;
    // Code points above the 16-bit range become a surrogate pair: U+1F600 gives D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string ToUtf8(TextView in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    uint32_t cp = in[i];
    // A valid pair is recombined into one code point, and an unpaired surrogate is written in its
    // own three-byte form; é (0xE9) gives C3 A9.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[++i] - 0xDC00);
    }
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace kvx::text
