// Errors that cross subsystem borders.
#pragma once

#include <cstdint>
#include <exception>

#include "core/text.h"

namespace kvx {

// File-layer failures carry the classic file-runtime numbers (53 not found,
// 70 permission denied, ...) or kGeneralFileError with the Windows code in the
// description.
constexpr int32_t kGeneralFileError = -2147220991;  // 0x80040201

struct FileError : std::exception {
  FileError(int32_t number, text::Text source, text::Text description)
      : number(number), source(std::move(source)), description(std::move(description)) {}
  const char* what() const noexcept override { return "FileError"; }

  int32_t number;
  text::Text source;
  text::Text description;
};

}  // namespace kvx
