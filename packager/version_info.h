// The version resource (VS_VERSIONINFO) of a packaged installer: Explorer's
// Details tab and the engine's own version checks read it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "packager/pe_file.h"

namespace kvx::packager {

struct VersionStrings {
  // Name and text, in the order written (U.S. English, Unicode code page).
  std::vector<std::pair<std::u16string, std::u16string>> strings;
  uint16_t file_version[4] = {};
  uint16_t product_version[4] = {};
};

// Up to four dot-separated numbers; a part that is not a number in 0..65535
// (or is missing) counts as 0, as Windows' own tools treat it.
void ParseVersionNumbers(const std::u16string& text, uint16_t (&parts)[4]);

Bytes BuildVersionInfo(const VersionStrings& version);

// Reads the strings of a version resource back (first string table).
std::vector<std::pair<std::u16string, std::u16string>> ReadVersionStrings(const Bytes& resource);

}  // namespace kvx::packager
