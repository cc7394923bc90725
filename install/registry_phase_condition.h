// When a set-value statement with "<IF>" may write: "<EXIST>", "<NOTEXIST>",
// or a text (or number) the current value must hold.
#pragma once

#include <cstdint>
#include <optional>

#include "install/registry_access.h"

namespace kvx::install::registry_phase {

struct WriteCondition {
  // Text values: "<EXIST>", "<NOTEXIST>" or the text to look for, which may
  // hold "<UPGRADEPATH>". Number values keep only "<EXIST>" and "<NOTEXIST>" here.
  Text text;
  // Number values: the number whose decimal text the current value must hold.
  std::optional<int32_t> number;
};

// The leading number of a text, halves rounded to even; none outside the
// signed 32-bit range. A text without a number gives 0.
std::optional<int32_t> LeadingInt32(TextView value);

// Reads a statement's condition for a DWORD value (is_number) or a text
// value; none when a DWORD condition number is out of range.
std::optional<WriteCondition> ReadWriteCondition(TextView condition, bool is_number);

// current: null when the value does not exist. upgrade_folder: the folder of
// the installed version found for upgrading, empty when none.
bool ConditionAllowsWrite(const WriteCondition& condition, const RegistryData* current,
                          TextView upgrade_folder);

}  // namespace kvx::install::registry_phase
