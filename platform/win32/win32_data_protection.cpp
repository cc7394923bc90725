/*
 * Seals and unseals byte buffers with Windows DPAPI, looking up CryptProtectData and
 * CryptUnprotectData in crypt32.dll through SystemProc on each call. A missing function or a
 * failed call yields false. Blob points an input DATA_BLOB at the caller's vector without copying
 * it. Take copies the API-allocated output into the caller's vector, wipes it and frees it with
 * LocalFree. Neither call may show UI.
 */
#include "platform/win32/win32_data_protection.h"

#include "platform/win32/windows_api.h"

#include <wincrypt.h>

#include "platform/win32/system_library.h"

namespace kvx::win32 {
namespace {

using CryptCall = BOOL(WINAPI*)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, PVOID, DWORD, DATA_BLOB*);
using UnprotectCall = BOOL(WINAPI*)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID, PVOID, DWORD,
                                    DATA_BLOB*);

DATA_BLOB Blob(const std::vector<uint8_t>& bytes) {
  DATA_BLOB blob;
  blob.cbData = static_cast<DWORD>(bytes.size());
  blob.pbData = const_cast<BYTE*>(bytes.data());
  return blob;
}

void Take(DATA_BLOB& out, std::vector<uint8_t>& bytes) {
  bytes.assign(out.pbData, out.pbData + out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
}

// Machine scope: the sealed bytes are tied to this computer, not to the user who sealed them.
constexpr DWORD kFlags = CRYPTPROTECT_UI_FORBIDDEN | CRYPTPROTECT_LOCAL_MACHINE;

}  // namespace

bool Win32DataProtection::Protect(const std::vector<uint8_t>& plain,
                                  std::vector<uint8_t>& sealed) {
  auto protect = SystemProc<CryptCall>(L"crypt32.dll", "CryptProtectData");
  if (protect == nullptr) return false;
  DATA_BLOB in = Blob(plain), out{};
  // The empty description text is stored inside the sealed data.
  if (!protect(&in, L"", nullptr, nullptr, nullptr, kFlags, &out)) return false;
  Take(out, sealed);
  return true;
}

bool Win32DataProtection::Unprotect(const std::vector<uint8_t>& sealed,
                                    std::vector<uint8_t>& plain) {
  // UnprotectCall differs in its second parameter, where the API can hand back the stored
  // description; passing nullptr skips it.
  auto unprotect = SystemProc<UnprotectCall>(L"crypt32.dll", "CryptUnprotectData");
  if (unprotect == nullptr) return false;
  DATA_BLOB in = Blob(sealed), out{};
  if (!unprotect(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return false;
  }
  Take(out, plain);
  return true;
}

}  // namespace kvx::win32
