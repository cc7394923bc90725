// User rights through the Local Security Authority (advapi32) and the policy
// refresh (userenv, loaded from the system folder).
#include "platform/win32/win32_security.h"

#include "platform/win32/windows_api.h"

#include <ntsecapi.h>
#include <sddl.h>

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

// Every LsaOpenPolicy call here passes this mask, whether the caller only reads rights or changes
// them.
constexpr ACCESS_MASK kPolicyAllAccess = 0xF0FFF;
constexpr DWORD kRefreshForce = 1;  // RP_FORCE

// Keeps its own copy of the text and points the LSA_UNICODE_STRING at it, so get() is usable only
// while the LsaText lives. Length counts bytes with no terminating NUL: SeServiceLogonRight, at 19
// characters, gives a Length of 38.
class LsaText {
 public:
  explicit LsaText(text::TextView value) : value_(value) {
    text_.Buffer = AsWide(value_.data());
    text_.Length = static_cast<USHORT>(value_.size() * sizeof(wchar_t));
    text_.MaximumLength = text_.Length;
  }
  LSA_UNICODE_STRING* get() { return &text_; }

 private:
  text::Text value_;
  LSA_UNICODE_STRING text_{};
};

// The policy of the named computer, open while the object lives.
class Policy {
 public:
  // An empty computer name passes null, which means the local machine. A failed open is recorded
  // in status_ rather than reported, so callers must check status() before they use handle().
  explicit Policy(text::TextView computer) {
    LSA_OBJECT_ATTRIBUTES attributes{};
    LsaText system(computer);
    status_ = static_cast<uint32_t>(
        LsaOpenPolicy(computer.empty() ? nullptr : system.get(), &attributes, kPolicyAllAccess, &handle_));
  }
  // Closes the handle only when the open succeeded (status 0); otherwise handle_ was never filled.
  ~Policy() {
    if (status_ == 0) LsaClose(handle_);
  }
  // Copying is deleted so that each opened handle is closed exactly once.
  Policy(const Policy&) = delete;
  Policy& operator=(const Policy&) = delete;
  uint32_t status() const { return status_; }
  LSA_HANDLE handle() const { return handle_; }

 private:
  LSA_HANDLE handle_ = nullptr;
  uint32_t status_ = 0;
};

// Returns the string form of the SID, or empty text when conversion fails. The system-allocated
// string is released with LocalFree once it has been copied.
text::Text SidText(PSID sid) {
  wchar_t* converted = nullptr;
  if (!ConvertSidToStringSidW(sid, &converted)) return {};
  text::Text result = FromWide(converted);
  LocalFree(converted);
  return result;
}

}  // namespace

// The converted SID is freed on both paths before returning, and domain and name are written only
// on success. Each buffer holds 512 wide characters.
platform::WinError Win32Security::AccountFromSid(text::TextView sid_text, text::Text& domain,
                                                   text::Text& name) {
  PSID sid = nullptr;
  if (!ConvertStringSidToSidW(WideArg(sid_text), &sid)) return LastError();
  wchar_t name_buffer[512], domain_buffer[512];
  DWORD name_size = 512, domain_size = 512;
  SID_NAME_USE use;
  const platform::WinError result = ResultOf(
      LookupAccountSidW(nullptr, sid, name_buffer, &name_size, domain_buffer, &domain_size, &use));
  LocalFree(sid);
  if (result != 0) return result;
  domain = FromWide(domain_buffer);
  name = FromWide(name_buffer);
  return result;
}

// The SID buffer is aligned for the DWORD fields inside a SID. An empty result from SidText is
// reported through the last error rather than as success.
platform::WinError Win32Security::SidFromAccount(text::TextView account, text::Text& sid_text) {
  alignas(DWORD) BYTE sid[128];
  DWORD sid_size = sizeof sid;
  wchar_t domain[512];
  DWORD domain_size = 512;
  SID_NAME_USE use;
  if (!LookupAccountNameW(nullptr, WideArg(account), sid, &sid_size, domain, &domain_size, &use))
    return LastError();
  sid_text = SidText(sid);
  return sid_text.empty() ? LastError() : platform::win_error::kSuccess;
}

// On failure sid_texts keeps its old contents. A SID that cannot be converted leaves empty text in
// its slot. On success the result is the status of freeing the LSA buffer.
uint32_t Win32Security::EnumerateAccountsWithRight(text::TextView computer, text::TextView right,
                                                   std::vector<text::Text>& sid_texts) {
  Policy policy(computer);
  if (policy.status() != 0) return policy.status();
  LsaText right_text(right);
  void* buffer = nullptr;
  ULONG count = 0;
  const auto status = static_cast<uint32_t>(
      LsaEnumerateAccountsWithUserRight(policy.handle(), right_text.get(), &buffer, &count));
  if (status != 0) return status;
  sid_texts.clear();
  const auto* entries = static_cast<const LSA_ENUMERATION_INFORMATION*>(buffer);
  for (ULONG i = 0; i < count; ++i) sid_texts.push_back(SidText(entries[i].Sid));
  return static_cast<uint32_t>(LsaFreeMemory(buffer));
}

// A SID string that cannot be parsed yields the LSA invalid-parameter status without opening the
// policy. The inner scope closes the policy before the SID is freed. Passing FALSE when removing
// takes away only the named right, not all of the account's rights.
uint32_t Win32Security::ChangeAccountRight(text::TextView computer, text::TextView sid_text,
                                           text::TextView right, bool add) {
  PSID sid = nullptr;
  if (!ConvertStringSidToSidW(WideArg(sid_text), &sid)) return platform::lsa_status::kInvalidParameter;
  uint32_t status;
  {
    Policy policy(computer);
    status = policy.status();
    if (status == 0) {
      LsaText right_text(right);
      status = static_cast<uint32_t>(
          add ? LsaAddAccountRights(policy.handle(), sid, right_text.get(), 1)
              : LsaRemoveAccountRights(policy.handle(), sid, FALSE, right_text.get(), 1));
    }
  }
  LocalFree(sid);
  return status;
}

bool Win32Security::RefreshPolicy(bool machine, bool use_ex) {
  if (use_ex) {
    using RefreshEx = BOOL(WINAPI*)(BOOL, DWORD);
    auto refresh = SystemProc<RefreshEx>(L"userenv.dll", "RefreshPolicyEx");
    // The result is false when userenv lacks the export and also when the refresh itself fails.
    return refresh != nullptr && refresh(machine, kRefreshForce);
  }
  using Refresh = BOOL(WINAPI*)(BOOL);
  auto refresh = SystemProc<Refresh>(L"userenv.dll", "RefreshPolicy");
  return refresh != nullptr && refresh(machine);
}

}  // namespace kvx::win32
