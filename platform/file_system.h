// The file system as Windows' wide-character file API offers it. Paths are
// passed exactly as the caller built them (long "\\?\" forms included); every
// call returns 0 or the Windows error code.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::platform {

using text::Text;
using text::TextView;

namespace file_attribute {
constexpr uint32_t kReadOnly = 0x1;
constexpr uint32_t kHidden = 0x2;
constexpr uint32_t kSystem = 0x4;
constexpr uint32_t kDirectory = 0x10;
constexpr uint32_t kArchive = 0x20;
constexpr uint32_t kNormal = 0x80;
constexpr uint32_t kReparsePoint = 0x400;
constexpr uint32_t kInvalid = 0xFFFFFFFF;
}  // namespace file_attribute

// Access rights of a file or folder as its access list grants them (winnt.h).
namespace file_right {
constexpr uint32_t kWriteData = 0x2;       // FILE_WRITE_DATA, FILE_ADD_FILE on a folder
constexpr uint32_t kAppendData = 0x4;      // FILE_APPEND_DATA, FILE_ADD_SUBDIRECTORY
constexpr uint32_t kWriteEa = 0x10;
constexpr uint32_t kDeleteChild = 0x40;
constexpr uint32_t kWriteAttributes = 0x100;
constexpr uint32_t kDelete = 0x10000;
constexpr uint32_t kWriteDac = 0x40000;
constexpr uint32_t kWriteOwner = 0x80000;
constexpr uint32_t kGenericRead = 0x1200A9;  // FILE_GENERIC_READ | FILE_GENERIC_EXECUTE
constexpr uint32_t kAll = 0x1F01FF;          // FILE_ALL_ACCESS
}  // namespace file_right

enum class FileAccess { kRead, kWrite, kReadWrite };
enum class FileCreation { kCreateNew, kCreateAlways, kOpenExisting, kOpenAlways };
enum class SeekOrigin { kBegin, kCurrent, kEnd };

using FileHandle = uint64_t;  // 0 is never a valid handle
constexpr FileHandle kNoFile = 0;

struct FindEntry {
  Text name;  // the entry's own name, not a path
  uint32_t attributes = 0;
  uint64_t size = 0;
};

struct DiskSpace {
  uint64_t free_to_caller = 0;
  uint64_t total = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Files are always opened shared for reading and writing, as the engine does.
  virtual WinError Open(TextView path, FileAccess access, FileCreation creation,
                        bool sequential, FileHandle& handle) = 0;
  virtual WinError Read(FileHandle handle, void* buffer, uint32_t count, uint32_t& read) = 0;
  virtual WinError Write(FileHandle handle, const void* data, uint32_t count,
                         uint32_t& written) = 0;
  virtual WinError Seek(FileHandle handle, int64_t offset, SeekOrigin origin,
                        int64_t& position) = 0;
  virtual WinError Flush(FileHandle handle) = 0;
  virtual WinError Close(FileHandle handle) = 0;

  // GetFileAttributesW / GetFileAttributesExW.
  virtual WinError GetAttributes(TextView path, uint32_t& attributes) = 0;
  virtual WinError GetAttributesEx(TextView path, uint32_t& attributes, uint64_t& size) = 0;
  virtual WinError SetAttributes(TextView path, uint32_t attributes) = 0;

  virtual WinError CopyFile(TextView source, TextView target, bool fail_if_exists) = 0;
  // CopyFileW (not failing when the target exists) done by the file system's
  // own copy threads while the caller goes on; the ticket names the copy for
  // FinishCopy, which waits for it and gives its result. Copies overlap one
  // another, so their order on disk is not the order they were started in.
  // Every started copy must be finished.
  using CopyTicket = uint64_t;
  virtual CopyTicket StartCopy(TextView source, TextView target) = 0;
  virtual WinError FinishCopy(CopyTicket ticket) = 0;
  // Ends the copy threads once every started copy is finished; a later
  // StartCopy starts them anew. Under Wine each thread holds about 1 MB.
  virtual void EndCopies() = 0;
  // MoveFileExW with MOVEFILE_COPY_ALLOWED (and, when asked, delay until restart).
  virtual WinError MoveFile(TextView source, TextView target, bool delay_until_restart) = 0;
  // MoveFileExW with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH, on
  // one volume: afterwards the target is the old file or the new one, never
  // neither. A read-only target is refused.
  virtual WinError ReplaceFile(TextView replacement, TextView target) = 0;
  // SHFileOperationW FO_MOVE with the silent flags; returns 0 only when the move
  // happened and was not aborted.
  virtual WinError ShellMove(TextView source, TextView target) = 0;
  virtual WinError DeleteFile(TextView path) = 0;
  virtual WinError CreateDirectory(TextView path) = 0;
  virtual WinError RemoveDirectory(TextView path) = 0;
  // An empty DACL applied with SetNamedSecurityInfoW (after enabling the restore
  // privilege); used after moving across volumes.
  virtual WinError ResetSecurity(TextView path) = 0;
  // A protected access list that gives BUILTIN\Administrators and SYSTEM full
  // control and nobody else any access, inherited by what is created inside,
  // and BUILTIN\Administrators as owner, so that a user who made the object
  // keeps no right to change its list (SetNamedSecurityInfoW).
  virtual WinError RestrictToAdministrators(TextView path) = 0;
  // A protected access list of its own, whatever the folder above grants:
  // BUILTIN\Administrators and SYSTEM full control, BUILTIN\Users read (and
  // list, inherited by what is made inside a folder); BUILTIN\Administrators
  // becomes the owner (SetNamedSecurityInfoW). For files an elevated program
  // later acts on, which users must be able to read but not change.
  virtual WinError RestrictWritingToAdministrators(TextView path) = 0;
  // The rights (file_right, generic rights mapped) that the object's access
  // list grants to any account other than BUILTIN\Administrators, SYSTEM,
  // TrustedInstaller and the calling process's own user; inherit-only entries
  // and CREATOR OWNER do not count, an owner outside those accounts holds
  // kWriteDac (an owner may always rewrite the list), no list at all grants
  // kAll (GetNamedSecurityInfoW).
  virtual WinError NonAdministratorRights(TextView path, uint32_t& rights) = 0;
  // CreateDirectoryW with that same protected list and owner given at creation,
  // so that no one else can open the new folder before it is closed to them.
  // A name that exists already, as a folder, file, link or junction, fails
  // with ERROR_ALREADY_EXISTS; a token that is not elevated cannot name the
  // Administrators group as owner (ERROR_INVALID_OWNER).
  virtual WinError CreateDirectoryForAdministrators(TextView path) = 0;

  // FindFirstFileW/FindNextFileW over a pattern ("C:\dir\*" or an exact path).
  // Returns kFileNotFound/kPathNotFound when nothing matches.
  virtual WinError Find(TextView pattern, std::vector<FindEntry>& entries) = 0;

  virtual WinError SetCurrentDirectory(TextView path) = 0;
  virtual Text GetCurrentDirectory() = 0;
  virtual WinError GetShortPathName(TextView path, Text& short_path) = 0;
  // GetLongPathNameW: every component by its long name; the path must exist.
  virtual WinError GetLongPathName(TextView path, Text& long_path) = 0;

  // Deletion decided on what a handle reached, not on a path looked at
  // earlier. OpenForDeletion opens a file or folder for deletion with
  // FILE_FLAG_OPEN_REPARSE_POINT (a link or junction itself, never what it
  // points to) and FILE_FLAG_BACKUP_SEMANTICS; `attributes` are the handle's
  // (GetFileInformationByHandle) and `final_path` is where the handle really
  // is (GetFinalPathNameByHandleW, long names, without the "\\?\" prefix),
  // so a folder on the way that was swapped for a junction shows. Windows
  // without these calls (before Vista) gives kCallNotImplemented.
  virtual WinError OpenForDeletion(TextView path, FileHandle& handle, uint32_t& attributes,
                                   Text& final_path) = 0;
  // Clears the read-only attribute and marks the opened object for deletion
  // (SetFileInformationByHandle FileDispositionInfo): it goes when the handle
  // is closed. A folder must be empty.
  virtual WinError DeleteOpened(FileHandle handle) = 0;
  virtual WinError GetDiskFreeSpace(TextView path, DiskSpace& space) = 0;

  // 64-bit file-system redirection of a 32-bit process on 64-bit Windows.
  virtual WinError DisableRedirection() = 0;
  virtual WinError RevertRedirection() = 0;
};

}  // namespace kvx::platform
