/*
 * This file builds the translation resource the engine reads from the file in the repository, and
 * from arbitrary UTF-8 test text. The text is re-encoded as UTF-16 little-endian with a byte-order
 * mark and CR LF line ends. ShippedTranslationLines instead gives the shipped file as the lines
 * the engine would cut.
 */
#include "tests/unit/ui/language_test_resource.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "definition/definition_lines.h"

namespace kvx::testing {
namespace {

std::string ReadShippedFile() {
  // The four parent_path calls step from this source's path up to the repository root (file, ui,
  // unit, tests). This relies on __FILE__ holding the path the compiler was given.
  const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path()
                        .parent_path();
  const auto path = root / "resources" / "translations" / "SetupTranslations.txt";
  std::ifstream in(path, std::ios::binary);
  // A missing file throws, so every test that uses the shipped file fails at once with the path.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<uint8_t> TranslationResource(std::string_view utf8) {
  // CR LF is first reduced to LF so that existing CR LF pairs do not become CR CR LF. Then every
  // LF is widened back to CR LF, which makes both input styles come out the same.
  const text::Text content = text::ReplaceAll(
      text::ReplaceAll(text::FromUtf8(utf8), u"\r\n", u"\n"), u"\n", u"\r\n");
  // FF FE is the little-endian byte-order mark. Each code unit is then written low byte first, so
  // u'A' (0x0041) becomes 41 00.
  std::vector<uint8_t> bytes = {0xFF, 0xFE};
  bytes.reserve(2 + content.size() * 2);
  for (char16_t unit : content) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

std::vector<uint8_t> ShippedTranslationResource() { return TranslationResource(ReadShippedFile()); }

std::vector<text::Text> ShippedTranslationLines() {
  // Here every CR is simply removed before cutting, so the lines match the engine's without going
  // through the byte encoding.
  return definition::CutLines(text::ReplaceAll(text::FromUtf8(ReadShippedFile()), u"\r", u""));
}

}  // namespace kvx::testing
