// Small helpers for the item and block parser tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "definition/item_parser.h"

namespace kvx::testing {

inline std::vector<text::Text> Lines(std::initializer_list<const char*> lines) {
  std::vector<text::Text> result;
  for (const char* line : lines) result.push_back(text::FromUtf8(line));
  return result;
}

inline std::string U8(text::TextView s) { return text::ToUtf8(s); }

// The message of the definition error fn throws; empty when it throws none.
template <typename Fn>
std::string StatementErrorOf(Fn&& fn) {
  try {
    fn();
  } catch (const definition::StatementError& error) {
    return U8(error.message);
  }
  return {};
}

}  // namespace kvx::testing
