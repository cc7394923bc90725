#include "log/install_log.h"

namespace kvx::log {

namespace {
// Characters that paths forbid or that the builder treats as markers.
constexpr TextView kRemovedCharacters = u" .<>}{[]()!@#$%^&*;:,?/\\'+~`\"";
}  // namespace

Text LogFileName(TextView program_name) {
  Text name = u"Install Log-";
  for (char16_t c : program_name) {
    if (kRemovedCharacters.find(c) == TextView::npos) name += c;
  }
  return name + u".txt";
}

}  // namespace kvx::log
