// The account the program runs under. Both backends run it as an elevated
// administrator (Wine always does); the standard-user and impersonation rules
// of the simulation are checked by its own unit tests.
#include "tests/contract/contract.h"

namespace kvx::contract {

namespace we = platform::win_error;

namespace {

void ElevatedAdministrator(CaseContext& c) {
  platform::Security* security = c.platform.security;
  c.check.True(security != nullptr, "security service wired");
  if (!security) return;
  c.check.True(security->TokenHasAdministrators(), "token holds BUILTIN\\Administrators");
  c.check.Number(static_cast<uint32_t>(security->ShellIsUserAnAdmin()), 1, "IsUserAnAdmin");
}

void AccountNameAndProfile(CaseContext& c) {
  platform::Security* security = c.platform.security;
  if (!security) return;
  Text name;
  c.check.Code(security->GetSamCompatibleUserName(name), 0, "GetUserNameExW");
  const size_t backslash = name.find(u'\\');
  c.check.True(backslash != text::npos && backslash > 0 && backslash + 1 < name.size(),
               "DOMAIN\\name form");
  uint32_t attributes = 0;
  const Text profile = security->ProfileFolder();
  c.check.Code(c.platform.files.GetAttributes(profile, attributes), 0, "profile folder exists");
  c.check.True(attributes & platform::file_attribute::kDirectory, "profile is a folder");
  c.check.Code(security->RevertToSelf(), 0, "RevertToSelf without impersonation");
}

constexpr ContractCase kCases[] = {
    {"elevated_administrator", ElevatedAdministrator},
    {"account_name_and_profile", AccountNameAndProfile},
};

}  // namespace

std::span<const ContractCase> SecurityCases() { return kCases; }

}  // namespace kvx::contract
