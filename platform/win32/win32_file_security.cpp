// Access lists of the files an elevated program trusts, what other accounts
// may do to an object, and deletion decided on an opened handle.
#include "platform/win32/windows_api.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "platform/win32/system_library.h"
#include "platform/win32/token_information.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"

namespace kvx::win32 {
namespace {

namespace fr = platform::file_right;
using platform::win_error::kCallNotImplemented;
using platform::win_error::kSuccess;

// FileHandle carries the HANDLE value as an integer; this reverses the cast made when the handle
// was handed out.
HANDLE ToHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle)); }

// The calling process's own user: an elevated administrator's unelevated
// programs run as that account too, and Windows draws no line between them.
std::vector<uint8_t> OwnUserSid() {
  // Stays empty when the token cannot be opened or queried; IsTrusted then matches no account as
  // the own user.
  std::vector<uint8_t> sid;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return sid;
  const std::vector<uint8_t> buffer = TokenInformation(token, TokenUser);
  if (!buffer.empty()) {
    // The Sid pointer refers into the token buffer, so its bytes are copied out before the buffer
    // goes away.
    PSID user = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    const BYTE* start = static_cast<const BYTE*>(user);
    sid.assign(start, start + GetLengthSid(user));
  }
  CloseHandle(token);
  return sid;
}

// A text that does not parse counts as no match; the parsed SID is allocated by the API and
// released with LocalFree.
bool IsSidText(PSID sid, const wchar_t* text) {
  PSID known = nullptr;
  if (!ConvertStringSidToSidW(text, &known)) return false;
  const bool same = EqualSid(sid, known) != 0;
  LocalFree(known);
  return same;
}

// Accounts whose rights do not count: they can change the system anyway.
bool IsTrusted(PSID sid, const std::vector<uint8_t>& own_user) {
  if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinLocalSystemSid))
    return true;
  if (IsSidText(sid, L"S-1-5-80-956008885-3418522649-1831038044-1850803996-2613114883"))
    return true;  // NT SERVICE\TrustedInstaller
  // own_user holds raw SID bytes from OwnUserSid.
  return !own_user.empty() && EqualSid(sid, const_cast<uint8_t*>(own_user.data())) != 0;
}

}  // namespace

// Parses the SDDL into a descriptor, takes its DACL and owner, and writes both to the path with
// the DACL marked protected, so entries the parent would pass down are dropped. Group and SACL are
// left untouched. The first failing step's error is returned, and the parsed descriptor is freed
// on every path after parsing succeeds.
WinError ApplyProtectedDescriptor(TextView path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return LastError();
  }
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  PSID owner = nullptr;
  // Each later step runs only while the ones before it returned 0.
  WinError result = ResultOf(GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
  if (result == 0) result = ResultOf(GetSecurityDescriptorOwner(descriptor, &owner, &defaulted));
  if (result == 0) {
    WideArg target(path);
    // SetNamedSecurityInfoW returns its error code directly instead of setting the last error.
    result = SetNamedSecurityInfoW(target.Mutable(), SE_FILE_OBJECT,
                                   OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                       PROTECTED_DACL_SECURITY_INFORMATION,
                                   owner, nullptr, acl, nullptr);
  }
  LocalFree(descriptor);
  return result;
}

// Unlike RestrictToAdministrators, built-in users keep reading and traversal here; only
// administrators and SYSTEM may write.
WinError Win32FileSystem::RestrictWritingToAdministrators(TextView path) {
  // FA full control, 0x1200a9 read, list and traverse; OICI lets a folder's
  // new content inherit the same.
  return ApplyProtectedDescriptor(path,
                         L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)");
}

// Fills rights with the union of file rights that some untrusted account may obtain. An untrusted
// owner adds WRITE_DAC and READ_CONTROL, because an owner can rewrite the list. Each applicable
// allow entry adds its mapped mask. Deny entries are not subtracted, so the result is an upper
// bound.
WinError Win32FileSystem::NonAdministratorRights(TextView path, uint32_t& rights) {
  // Zeroed first, so a failed lookup reports no rights.
  rights = 0;
  PSID owner = nullptr;
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  WideArg target(path);
  const DWORD error = GetNamedSecurityInfoW(target.Mutable(), SE_FILE_OBJECT,
                                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                            &owner, nullptr, &acl, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return error;
  const std::vector<uint8_t> own_user = OwnUserSid();
  if (owner != nullptr && !IsTrusted(owner, own_user)) rights |= fr::kWriteDac | READ_CONTROL;
  if (acl == nullptr) {
    // A null DACL grants everyone full access, so every right is reachable.
    rights = fr::kAll;
  } else {
    // Turns GENERIC_* bits into file rights before the mask is compared; e.g. GENERIC_WRITE
    // becomes FILE_GENERIC_WRITE.
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                               FILE_ALL_ACCESS};
    for (DWORD i = 0; i < acl->AceCount; ++i) {
      void* entry = nullptr;
      if (!GetAce(acl, i, &entry)) continue;
      const auto* header = static_cast<const ACE_HEADER*>(entry);
      // Allowed entries only (a deny entry may not cover every way in);
      // callback entries grant under conditions, so they count as granting.
      if (header->AceType != ACCESS_ALLOWED_ACE_TYPE &&
          header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE) {
        continue;
      }
      // Inherit-only entries apply to children created later, not to this object.
      if (header->AceFlags & INHERIT_ONLY_ACE) continue;
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
      // The SID is stored inside the entry, starting at SidStart.
      PSID sid = &allowed->SidStart;
      // CREATOR OWNER stands for whoever creates a child object and grants nothing on this object
      // itself.
      if (IsTrusted(sid, own_user) || IsWellKnownSid(sid, WinCreatorOwnerSid)) continue;
      if (IsSidText(sid, L"S-1-3-4")) continue;  // OWNER RIGHTS: the owner, counted above
      DWORD mask = allowed->Mask;
      MapGenericMask(&mask, &mapping);
      // Bits outside fr::kAll are dropped.
      rights |= mask & fr::kAll;
    }
  }
  // owner and acl point into this descriptor, so it is freed only after the loop. On the early
  // error return nothing was allocated.
  LocalFree(descriptor);
  return kSuccess;
}

// The last error is cleared first, so an empty result reports the code this call set rather than a
// stale one from an earlier call.
WinError Win32FileSystem::GetLongPathName(TextView path, Text& long_path) {
  WideArg short_path(path);
  SetLastError(kSuccess);
  long_path = ReadSizedText([&](wchar_t* buffer, DWORD size) {
    return GetLongPathNameW(short_path, buffer, size);
  });
  return long_path.empty() ? LastError() : kSuccess;
}

// Opens the path itself, not a link's target, with delete and attribute rights and full sharing.
// It reports the attributes and the normalized DOS path. On success the caller owns handle and
// must close it after DeleteOpened. On any failure handle stays kNoFile and final_path stays
// empty.
WinError Win32FileSystem::OpenForDeletion(TextView path, FileHandle& handle, uint32_t& attributes,
                                          Text& final_path) {
  handle = platform::kNoFile;
  attributes = platform::file_attribute::kInvalid;
  final_path.clear();
  using FinalPath = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  auto final_path_of =
      SystemProc<FinalPath>(L"kernel32.dll", "GetFinalPathNameByHandleW");  // Vista and later
  // Without this export the final path cannot be read, so nothing is opened.
  if (!final_path_of) return kCallNotImplemented;
  // FILE_FLAG_BACKUP_SEMANTICS allows folders to be opened; FILE_FLAG_OPEN_REPARSE_POINT opens a
  // link or junction rather than what it points to.
  HANDLE file = CreateFileW(WideArg(path), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES |
                                               SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION information{};
  WinError error = ResultOf(GetFileInformationByHandle(file, &information));
  if (error == kSuccess) {
    final_path = ReadSizedText([&](wchar_t* buffer, DWORD size) {
      return final_path_of(file, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
    if (final_path.empty()) error = LastError();
  }
  if (error != kSuccess) {
    CloseHandle(file);
    final_path.clear();
    return error;
  }
  attributes = information.dwFileAttributes;
  // Drops the long-path prefix. E.g. \\?\UNC\srv\share\f loses its 8-character prefix and regains
  // two backslashes, becoming \\srv\share\f, while \\?\C:\f loses 4 characters and becomes C:\f.
  if (final_path.rfind(u"\\\\?\\UNC\\", 0) == 0) {
    final_path = u"\\\\" + final_path.substr(8);
  } else if (final_path.rfind(u"\\\\?\\", 0) == 0) {
    final_path.erase(0, 4);
  }
  handle = static_cast<FileHandle>(reinterpret_cast<uintptr_t>(file));
  return kSuccess;
}

// Needs the DELETE and FILE_WRITE_ATTRIBUTES rights that OpenForDeletion requests. The file is
// removed only when the last handle to it closes, so the caller still closes handle afterwards.
WinError Win32FileSystem::DeleteOpened(FileHandle handle) {
  using SetInformation = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
  auto set_information =
      SystemProc<SetInformation>(L"kernel32.dll", "SetFileInformationByHandle");
  if (!set_information) return kCallNotImplemented;
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;  // a read-only file refuses deletion
  if (!set_information(ToHandle(handle), FileBasicInfo, &basic, sizeof basic)) return LastError();
  // Its one member is spelt after the DeleteFile macro: set by position.
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return ResultOf(set_information(ToHandle(handle), FileDispositionInfo, &disposition,
                                  sizeof disposition));
}

}  // namespace kvx::win32
