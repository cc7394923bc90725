// Helpers shared by the file layer's own .cpp files: the Windows-code to
// file-error mapping, long-path forms, name patterns and path pieces.
#pragma once

#include <cstdint>
#include <vector>

#include "core/errors.h"
#include "core/text.h"
#include "fileio/text_encoding.h"
#include "platform/system.h"
#include "platform/win_error.h"

namespace kvx::fileio::internal {

using text::Text;
using text::TextView;
using platform::WinError;

// Classic file-runtime numbers.
constexpr int32_t kBadFileNumber = 52;
constexpr int32_t kFileNotFound = 53;
constexpr int32_t kDeviceIoError = 57;
constexpr int32_t kFileAlreadyExists = 58;
constexpr int32_t kPermissionDenied = 70;
constexpr int32_t kPathFileAccessError = 75;

// The operations that raise by the Windows error code; each has its own
// source and description texts and a few codes of its own.
enum class FileOp : int {
  kOpenForInput,
  kOpenForOutput,
  kOpenForAppend,
  kOpenForBinaryInput,
  kOpenForBinaryOutput,
  kGetContents,
  kGetAttr,
  kFileCopyU,
  kNameUShellMove,
  kNameUMoveFileEx,
  kNameUCopyDelete,
  kNameUInitializeAcl,
  kNameUSetSecurity,
  kKill,
  kMkDir,
  kRmDir,
};

// The classic number a Windows code maps to for the operation; 0 when it maps
// to the general error.
int32_t MappedNumber(FileOp op, WinError code);
FileError ErrorFor(FileOp op, WinError code);
[[noreturn]] void Raise(FileOp op, WinError code);
// A classic number with its usual description.
[[noreturn]] void RaiseNumber(int32_t number, TextView source);

bool IsNotFoundCode(WinError code);

// Bytes to text; `binary_check` applies the ANSI binary-content marker rule.
Text ConvertBytes(const uint8_t* bytes, size_t count, TextEncoding encoding,
                  platform::System& system, bool binary_check);

constexpr size_t kLongPathThreshold = 260;
constexpr size_t kMkDirThreshold = 248;
// Folder walks go at most this many levels below their starting folder. The
// walks keep their own stack, so a deeper tree (a planted chain of folders)
// cannot exhaust the thread's stack; a folder beyond the limit is logged as an
// error and not entered. Windows' 32,767-character path limit allows about
// 16,000 levels; no installed program comes near 256.
constexpr size_t kMaxFolderDepth = 256;
inline constexpr char16_t kLongPrefix[] = u"\\\\?\\";
inline constexpr char16_t kLongUncPrefix[] = u"\\\\?\\UNC\\";

// "\\?\" + path, or "\\?\UNC\" + server path, once the path is at least
// `threshold` long and has no long prefix yet.
Text ToLongForm(TextView path, size_t threshold);
// Removes a long prefix: "\\?\UNC\x" becomes "\\x", "\\?\x" becomes "x".
Text StripLongPrefix(TextView path);

Text WithoutTrailingBackslash(TextView path);
Text JoinPath(TextView folder, TextView name);
// Folder part before the last backslash, and the part after it.

// The ";"-separated name patterns of FindFiles and the pattern delete.
class NamePatterns {
 public:
  explicit NamePatterns(TextView patterns);
  bool Matches(TextView name) const;

 private:
  struct Pattern {
    Text prefix;     // upper case
    Text extension;  // upper case, without the dot; "*" for any
    bool exact = false;  // no "*." in it: the whole name
  };
  bool all_ = false;
  std::vector<Pattern> patterns_;
};

}  // namespace kvx::fileio::internal
