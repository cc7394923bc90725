#include "install/registry_phase_condition.h"

#include <limits>

namespace kvx::install::registry_phase {
namespace {

constexpr TextView kExist = u"<EXIST>";
constexpr TextView kNotExist = u"<NOTEXIST>";
constexpr TextView kUpgradePath = u"<UPGRADEPATH>";

Text WithUpgradeFolder(TextView condition, TextView upgrade_folder) {
  Text result(condition);
  const size_t at = text::FindNoCase(result, kUpgradePath);
  if (at != text::npos && !upgrade_folder.empty()) {
    result.replace(at, kUpgradePath.size(), upgrade_folder);
  }
  return result;
}

bool TextConditionHolds(TextView condition, TextView current, TextView upgrade_folder) {
  const Text wanted = WithUpgradeFolder(condition, upgrade_folder);
  // Folder names are compared without case unless the condition is about
  // something other than the upgrade folder.
  const bool ignore_case = upgrade_folder.empty() || text::ContainsNoCase(wanted, upgrade_folder);
  return ignore_case ? text::ContainsNoCase(current, wanted) : text::Contains(current, wanted);
}

}  // namespace

std::optional<int32_t> LeadingInt32(TextView value) {
  const double number = text::RoundHalfEven(text::LeadingNumber(value));
  if (number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(number);
}

std::optional<WriteCondition> ReadWriteCondition(TextView condition, bool is_number) {
  WriteCondition result;
  if (!is_number || text::EqualsNoCase(condition, kExist) ||
      text::EqualsNoCase(condition, kNotExist)) {
    result.text = Text(condition);
    return result;
  }
  result.number = LeadingInt32(condition);
  if (!result.number) return std::nullopt;
  return result;
}

bool ConditionAllowsWrite(const WriteCondition& condition, const RegistryData* current,
                          TextView upgrade_folder) {
  if (current == nullptr) return text::EqualsNoCase(condition.text, kNotExist);
  if (text::EqualsNoCase(condition.text, kExist)) return true;
  if (text::EqualsNoCase(condition.text, kNotExist)) return false;
  if (condition.number) return text::Contains(current->AsText(), text::FromInt(*condition.number));
  return TextConditionHolds(condition.text, current->AsText(), upgrade_folder);
}

}  // namespace kvx::install::registry_phase
