/*
 * Implements the platform file system over wide-character Win32 calls. Each method converts its
 * TextView arguments with WideArg, makes one API call and turns a BOOL result into a WinError
 * through ResultOf or LastError. Open hands out the HANDLE value as a FileHandle integer, which
 * Read, Write, Seek, Flush and Close cast back. Background copies run in a CopyThreads object
 * created by the first StartCopy and dropped by EndCopies. WOW64 redirection state is kept per
 * thread between DisableRedirection and RevertRedirection.
 */
#include "platform/win32/win32_file_system.h"

#include "platform/win32/windows_api.h"

#include <aclapi.h>
#include <string>
#include <sddl.h>

#include "platform/win32/privilege.h"
#include "platform/win32/win32_copy_threads.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

using platform::win_error::kCallNotImplemented;
using platform::win_error::kInvalidParameter;
using platform::win_error::kSuccess;

HANDLE ToHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle)); }

// An out-of-range value falls back to read access only.
DWORD DesiredAccess(FileAccess access) {
  switch (access) {
    case FileAccess::kRead: return GENERIC_READ;
    case FileAccess::kWrite: return GENERIC_WRITE;
    case FileAccess::kReadWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

DWORD CreationDisposition(FileCreation creation) {
  switch (creation) {
    case FileCreation::kCreateNew: return CREATE_NEW;
    case FileCreation::kCreateAlways: return CREATE_ALWAYS;
    case FileCreation::kOpenExisting: return OPEN_EXISTING;
    case FileCreation::kOpenAlways: return OPEN_ALWAYS;
  }
  // The fallback never creates a file.
  return OPEN_EXISTING;
}

DWORD MoveMethod(SeekOrigin origin) {
  switch (origin) {
    case SeekOrigin::kBegin: return FILE_BEGIN;
    case SeekOrigin::kCurrent: return FILE_CURRENT;
    case SeekOrigin::kEnd: return FILE_END;
  }
  return FILE_BEGIN;
}

// SHFileOperationW takes lists of paths, each list ending in a second NUL.
std::wstring DoubleNulList(TextView path) {
  // E.g. C:\a becomes C:\a followed by two NULs; c_str() adds one more terminator, which the API
  // ignores.
  std::wstring list(AsWide(path.data()), path.size());
  list.append(2, L'\0');
  return list;
}

// E.g. high 1 and low 5 give 4294967296 + 5 = 4294967301.
uint64_t Combine(DWORD high, DWORD low) { return (uint64_t(high) << 32) | low; }

}  // namespace

WinError Win32FileSystem::Open(TextView path, FileAccess access, FileCreation creation,
                               bool sequential, FileHandle& handle) {
  // Read and write sharing are given, but not delete sharing, so others cannot delete or rename
  // the file while it is open.
  DWORD flags = FILE_ATTRIBUTE_NORMAL | (sequential ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
  HANDLE file = CreateFileW(WideArg(path), DesiredAccess(access),
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CreationDisposition(creation), flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Set on failure, so the caller never holds INVALID_HANDLE_VALUE as a handle.
    handle = platform::kNoFile;
    return LastError();
  }
  handle = static_cast<FileHandle>(reinterpret_cast<uintptr_t>(file));
  return kSuccess;
}

WinError Win32FileSystem::Read(FileHandle handle, void* buffer, uint32_t count, uint32_t& read) {
  DWORD done = 0;
  // read is stored even when the call fails; success with 0 bytes read on a synchronous handle
  // means end of file.
  WinError error = ResultOf(ReadFile(ToHandle(handle), buffer, count, &done, nullptr));
  read = done;
  return error;
}

WinError Win32FileSystem::Write(FileHandle handle, const void* data, uint32_t count,
                                uint32_t& written) {
  DWORD done = 0;
  WinError error = ResultOf(WriteFile(ToHandle(handle), data, count, &done, nullptr));
  written = done;
  return error;
}

WinError Win32FileSystem::Seek(FileHandle handle, int64_t offset, SeekOrigin origin,
                               int64_t& position) {
  LARGE_INTEGER distance, result;
  distance.QuadPart = offset;
  result.QuadPart = 0;
  WinError error =
      ResultOf(SetFilePointerEx(ToHandle(handle), distance, &result, MoveMethod(origin)));
  // The new offset from the start of the file, or 0 if the call failed.
  position = result.QuadPart;
  return error;
}

WinError Win32FileSystem::Flush(FileHandle handle) {
  return ResultOf(FlushFileBuffers(ToHandle(handle)));
}

WinError Win32FileSystem::Close(FileHandle handle) { return ResultOf(CloseHandle(ToHandle(handle))); }

WinError Win32FileSystem::GetAttributes(TextView path, uint32_t& attributes) {
  attributes = GetFileAttributesW(WideArg(path));
  // On failure attributes is left as INVALID_FILE_ATTRIBUTES.
  return attributes == INVALID_FILE_ATTRIBUTES ? LastError() : kSuccess;
}

WinError Win32FileSystem::GetAttributesEx(TextView path, uint32_t& attributes, uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WideArg(path), GetFileExInfoStandard, &data)) {
    // Outputs are reset on failure, so callers never see stale values.
    attributes = platform::file_attribute::kInvalid;
    size = 0;
    return LastError();
  }
  attributes = data.dwFileAttributes;
  size = Combine(data.nFileSizeHigh, data.nFileSizeLow);
  return kSuccess;
}

WinError Win32FileSystem::SetAttributes(TextView path, uint32_t attributes) {
  return ResultOf(SetFileAttributesW(WideArg(path), attributes));
}

Win32FileSystem::Win32FileSystem() = default;
Win32FileSystem::~Win32FileSystem() = default;

WinError Win32FileSystem::CopyFile(TextView source, TextView target, bool fail_if_exists) {
  return ResultOf(CopyFileW(WideArg(source), WideArg(target), fail_if_exists));
}

platform::FileSystem::CopyTicket Win32FileSystem::StartCopy(TextView source, TextView target) {
  // Created lazily; FinishCopy before any StartCopy, or after EndCopies, reports
  // kInvalidParameter.
  if (!copy_threads_) copy_threads_ = std::make_unique<CopyThreads>();
  return copy_threads_->Start(std::wstring(WideArg(source)), std::wstring(WideArg(target)));
}

WinError Win32FileSystem::FinishCopy(CopyTicket ticket) {
  return copy_threads_ ? copy_threads_->Finish(ticket) : platform::win_error::kInvalidParameter;
}

// A later StartCopy builds a fresh copy worker.
void Win32FileSystem::EndCopies() { copy_threads_.reset(); }

WinError Win32FileSystem::MoveFile(TextView source, TextView target, bool delay_until_restart) {
  // MOVEFILE_COPY_ALLOWED lets a move across volumes fall back to copying and deleting.
  if (!delay_until_restart)
    return ResultOf(MoveFileExW(WideArg(source), WideArg(target), MOVEFILE_COPY_ALLOWED));
  // Windows rejects MOVEFILE_COPY_ALLOWED together with a delayed move; an
  // empty target registers a delete, a named one replaces what is there then.
  if (target.empty())
    return ResultOf(MoveFileExW(WideArg(source), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  return ResultOf(MoveFileExW(WideArg(source), WideArg(target),
                              MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
}

// No MOVEFILE_COPY_ALLOWED: a copy across volumes could leave half a file.
WinError Win32FileSystem::ReplaceFile(TextView replacement, TextView target) {
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
  return ResultOf(MoveFileExW(WideArg(replacement), WideArg(target),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

WinError Win32FileSystem::ShellMove(TextView source, TextView target) {
  constexpr FILEOP_FLAGS kSilentMove = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR |
                                       FOF_NOERRORUI | FOF_NOCOPYSECURITYATTRIBS;  // 3604
  static_assert(kSilentMove == 3604);
  std::wstring from = DoubleNulList(source), to = DoubleNulList(target);
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_MOVE;
  operation.pFrom = from.c_str();
  operation.pTo = to.c_str();
  operation.fFlags = kSilentMove;
  // SHFileOperationW can return its own codes as well as Win32 errors; either is passed on
  // unchanged as a WinError.
  int result = SHFileOperationW(&operation);
  if (result != 0) return static_cast<WinError>(result);
  // A cancelled operation can still return 0, so the aborted flag is checked separately.
  return operation.fAnyOperationsAborted ? ERROR_CANCELLED : kSuccess;
}

WinError Win32FileSystem::DeleteFile(TextView path) { return ResultOf(DeleteFileW(WideArg(path))); }

WinError Win32FileSystem::CreateDirectory(TextView path) {
  return ResultOf(CreateDirectoryW(WideArg(path), nullptr));
}

WinError Win32FileSystem::RemoveDirectory(TextView path) {
  return ResultOf(RemoveDirectoryW(WideArg(path)));
}

WinError Win32FileSystem::ResetSecurity(TextView path) {
  // Lets the access list be written without WRITE_DAC if the token holds the privilege; the call's
  // result is not checked.
  EnablePrivilege(L"SeRestorePrivilege");
  // An 8-byte ACL is just the header, so the list holds no entries. InitializeAcl needs DWORD
  // alignment.
  alignas(DWORD) BYTE buffer[8];
  PACL acl = reinterpret_cast<PACL>(buffer);
  if (!InitializeAcl(acl, sizeof buffer, ACL_REVISION)) return LastError();
  constexpr SECURITY_INFORMATION kDaclAndUnprotected = 132;
  WideArg target(path);
  return SetNamedSecurityInfoW(target.Mutable(), SE_FILE_OBJECT, kDaclAndUnprotected, nullptr,
                               nullptr, acl, nullptr);
}

namespace {
// Full control for BUILTIN\Administrators and SYSTEM, inherited by files and
// folders inside; the list is protected from what the parent grants. The
// administrators are the owner: an owner may always rewrite the list.
constexpr wchar_t kAdministratorsOnly[] = L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
}  // namespace

// The descriptor is applied as the folder is created, so there is no moment when others can reach
// it. An existing folder makes CreateDirectoryW fail.
WinError Win32FileSystem::CreateDirectoryForAdministrators(TextView path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdministratorsOnly, SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return LastError();
  }
  // Handle inheritance is off; the descriptor is needed only during the call and is freed right
  // after.
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const WinError result = ResultOf(CreateDirectoryW(WideArg(path), &attributes));
  LocalFree(descriptor);
  return result;
}

WinError Win32FileSystem::RestrictToAdministrators(TextView path) {
  // Full control for BUILTIN\Administrators and SYSTEM, inherited by files and
  // folders inside; the list is protected from what the parent grants. The
  // administrators become the owner: an owner may always rewrite the list.
  return ApplyProtectedDescriptor(path, L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)");
}

// Appends to entries without clearing it. The '.' and '..' entries the API lists are kept. A
// pattern that matches nothing returns FindFirstFileW's error and adds no entries.
WinError Win32FileSystem::Find(TextView pattern, std::vector<FindEntry>& entries) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(WideArg(pattern), &data);
  if (search == INVALID_HANDLE_VALUE) return LastError();
  do {
    entries.push_back({FromWide(data.cFileName), data.dwFileAttributes,
                       Combine(data.nFileSizeHigh, data.nFileSizeLow)});
  } while (FindNextFileW(search, &data));
  // Read right after the loop: ERROR_NO_MORE_FILES marks a normal end, any other code a failed
  // step, and the entries gathered so far remain.
  WinError error = LastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? kSuccess : error;
}

WinError Win32FileSystem::SetCurrentDirectory(TextView path) {
  return ResultOf(SetCurrentDirectoryW(WideArg(path)));
}

Text Win32FileSystem::GetCurrentDirectory() {
  // GetCurrentDirectoryW takes the size first, the reverse of the other text readers.
  return ReadSizedText([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); });
}

// A volume without short names makes the API return the long path unchanged.
WinError Win32FileSystem::GetShortPathName(TextView path, Text& short_path) {
  WideArg long_path(path);
  SetLastError(kSuccess);
  short_path = ReadSizedText([&](wchar_t* buffer, DWORD size) {
    return GetShortPathNameW(long_path, buffer, size);
  });
  return short_path.empty() ? LastError() : kSuccess;
}

WinError Win32FileSystem::GetDiskFreeSpace(TextView path, DiskSpace& space) {
  ULARGE_INTEGER free_to_caller{}, total{};
  // free_to_caller takes per-user quotas into account and can be smaller than the volume's free
  // space; both fields stay 0 if the call fails.
  WinError error = ResultOf(GetDiskFreeSpaceExW(WideArg(path), &free_to_caller, &total, nullptr));
  space.free_to_caller = free_to_caller.QuadPart;
  space.total = total.QuadPart;
  return error;
}

namespace {
// Redirection is switched per thread, and so is what the switch saved.
thread_local void* redirection_old_value = nullptr;
}  // namespace

// Both functions are missing on 32-bit Windows XP, hence the run-time lookup.
WinError Win32FileSystem::DisableRedirection() {
  using Disable = BOOL(WINAPI*)(PVOID*);
  auto disable = SystemProc<Disable>(L"kernel32.dll", "Wow64DisableWow64FsRedirection");
  if (!disable) return kCallNotImplemented;
  // Saves the previous state in the thread's own slot; RevertRedirection must run on the same
  // thread to restore it.
  return ResultOf(disable(&redirection_old_value));
}

WinError Win32FileSystem::RevertRedirection() {
  using Revert = BOOL(WINAPI*)(PVOID);
  auto revert = SystemProc<Revert>(L"kernel32.dll", "Wow64RevertWow64FsRedirection");
  if (!revert) return kCallNotImplemented;
  return ResultOf(revert(redirection_old_value));
}

}  // namespace kvx::win32
