// The file system through the wide-character Win32 file API.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace kvx::win32 {

using platform::DiskSpace;
using platform::FileAccess;
using platform::FileCreation;
using platform::FileHandle;
using platform::FindEntry;
using platform::SeekOrigin;
using platform::WinError;
using text::Text;
using text::TextView;

// Sets the owner and the protected access list of an SDDL text on a file or
// folder (SetNamedSecurityInfoW).
WinError ApplyProtectedDescriptor(TextView path, const wchar_t* sddl);

// Held through unique_ptr, so the destructor is declared here and defined in the .cpp, where
// CopyThreads is a complete type.
class CopyThreads;

// Each method returns kSuccess or a Windows error code and passes its results back through
// reference parameters. A FileHandle carries a HANDLE value as an integer.
class Win32FileSystem final : public platform::FileSystem {
 public:
  Win32FileSystem();
  ~Win32FileSystem() override;

  // sequential adds FILE_FLAG_SEQUENTIAL_SCAN as a hint to the cache.
  WinError Open(TextView path, FileAccess access, FileCreation creation, bool sequential,
                FileHandle& handle) override;
  WinError Read(FileHandle handle, void* buffer, uint32_t count, uint32_t& read) override;
  WinError Write(FileHandle handle, const void* data, uint32_t count,
                 uint32_t& written) override;
  WinError Seek(FileHandle handle, int64_t offset, SeekOrigin origin,
                int64_t& position) override;
  WinError Flush(FileHandle handle) override;
  WinError Close(FileHandle handle) override;

  WinError GetAttributes(TextView path, uint32_t& attributes) override;
  WinError GetAttributesEx(TextView path, uint32_t& attributes, uint64_t& size) override;
  WinError SetAttributes(TextView path, uint32_t attributes) override;

  WinError CopyFile(TextView source, TextView target, bool fail_if_exists) override;
  // The returned ticket is passed to FinishCopy on this same object.
  CopyTicket StartCopy(TextView source, TextView target) override;
  WinError FinishCopy(CopyTicket ticket) override;
  void EndCopies() override;
  WinError MoveFile(TextView source, TextView target, bool delay_until_restart) override;
  WinError ReplaceFile(TextView replacement, TextView target) override;
  WinError ShellMove(TextView source, TextView target) override;
  WinError DeleteFile(TextView path) override;
  WinError CreateDirectory(TextView path) override;
  WinError RemoveDirectory(TextView path) override;
  WinError ResetSecurity(TextView path) override;
  WinError RestrictToAdministrators(TextView path) override;
  WinError RestrictWritingToAdministrators(TextView path) override;
  // Rights that accounts other than administrators, SYSTEM, TrustedInstaller and the caller's own
  // user may gain on the path.
  WinError NonAdministratorRights(TextView path, uint32_t& rights) override;
  WinError CreateDirectoryForAdministrators(TextView path) override;

  WinError Find(TextView pattern, std::vector<FindEntry>& entries) override;

  WinError SetCurrentDirectory(TextView path) override;
  Text GetCurrentDirectory() override;
  WinError GetShortPathName(TextView path, Text& short_path) override;
  WinError GetLongPathName(TextView path, Text& long_path) override;
  // The handle returned is the caller's to close, after DeleteOpened if the file is to go.
  WinError OpenForDeletion(TextView path, FileHandle& handle, uint32_t& attributes,
                           Text& final_path) override;
  WinError DeleteOpened(FileHandle handle) override;
  WinError GetDiskFreeSpace(TextView path, DiskSpace& space) override;

  // Pair each call with RevertRedirection on the same thread.
  WinError DisableRedirection() override;
  WinError RevertRedirection() override;

 private:
  // Null until the first StartCopy and again after EndCopies.
  std::unique_ptr<CopyThreads> copy_threads_;
};

}  // namespace kvx::win32
