// UTF-16 text helpers shared by every parser. Positions are 0-based code-unit
// indexes; "not found" is std::u16string::npos.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx::text {

using Text = std::u16string;
using TextView = std::u16string_view;
constexpr auto npos = Text::npos;

// Upper-casing is locale-aware on Windows; the host build installs the simple
// Unicode mapping. Every case-insensitive comparison goes through this hook.
using CaseMapper = Text (*)(TextView);
void SetUpperCaser(CaseMapper upper, CaseMapper lower);
Text ToUpper(TextView s);
Text ToLower(TextView s);
Text SimpleUpper(TextView s);  // the built-in simple mapping
Text SimpleLower(TextView s);

bool EqualsNoCase(TextView a, TextView b);
bool ContainsNoCase(TextView haystack, TextView needle);
size_t FindNoCase(TextView haystack, TextView needle, size_t from = 0);
bool StartsWithNoCase(TextView s, TextView prefix);
bool EndsWithNoCase(TextView s, TextView suffix);

// Trims blanks (space and tab), as the definition reader does.
Text Trim(TextView s);
Text TrimRight(TextView s);

bool StartsWith(TextView s, TextView prefix);
bool EndsWith(TextView s, TextView suffix);
bool Contains(TextView s, TextView needle);

Text ReplaceAll(TextView s, TextView from, TextView to);
Text Before(TextView s, TextView marker);  // whole text when marker missing
Text After(TextView s, TextView marker);   // empty when marker missing
Text CutAtNul(TextView s);

// Leading decimal number of a text: blanks skipped, stops at the first
// character that cannot continue the literal. 0 when none.
double LeadingNumber(TextView s);
int64_t LeadingInteger(TextView s);
// Leading hexadecimal digits of a text (no prefix); reading stops at the first
// other character, or once the value has passed the ceiling.
uint64_t LeadingHexNumber(TextView digits, uint64_t ceiling = UINT64_MAX >> 4);
// Upper-case hexadecimal, two digits per byte, in the bytes' order.
Text HexBytes(const uint8_t* bytes, size_t count);
double RoundHalfEven(double value);

Text FromInt(int64_t value);
Text FromUInt(uint64_t value);
// Plain decimal text of a fractional number, no exponent, trailing zeros cut.
Text FromDouble(double value, int max_decimals = 4);

// UTF-8 <-> UTF-16 for literals, test fixtures and the host backends.
Text FromUtf8(std::string_view utf8);
std::string ToUtf8(TextView text);

}  // namespace kvx::text

// Short literal for UTF-16 text built from UTF-8 source: u"..." already is UTF-16.
