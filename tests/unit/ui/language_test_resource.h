// The translation file as the engine carries it (UTF-16 little-endian with
// byte-order mark, CR LF line ends), built from the file in the repository.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace kvx::testing {

// resources/translations/SetupTranslations.txt, encoded as resource 20.
std::vector<uint8_t> ShippedTranslationResource();

// Any translation text, UTF-8 with LF or CR LF line ends, encoded the same way.
std::vector<uint8_t> TranslationResource(std::string_view utf8);

// The lines of the shipped file, as the engine cuts them.
std::vector<text::Text> ShippedTranslationLines();

}  // namespace kvx::testing
