// One place that turns a failed Windows call into the file error callers see.
#include <algorithm>
#include <initializer_list>

#include "fileio/file_layer_internal.h"

namespace kvx::fileio::internal {
namespace {

bool OneOf(WinError code, std::initializer_list<WinError> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool IsNameUMove(FileOp op) {
  return op == FileOp::kNameUMoveFileEx || op == FileOp::kNameUCopyDelete ||
         op == FileOp::kNameUInitializeAcl || op == FileOp::kNameUSetSecurity;
}

struct OpTexts {
  const char16_t* source;
  const char16_t* description;
};

// source names the operation. description is the prefix that gets the Windows code appended when
// no classic number applies.
OpTexts TextsOf(FileOp op) {
  switch (op) {
    case FileOp::kOpenForInput: return {u"OpenForInput", u"OpenForInput error "};
    case FileOp::kOpenForOutput: return {u"OpenForOutput", u"OpenForOutput error "};
    case FileOp::kOpenForAppend: return {u"OpenForAppend", u"OpenForAppend error "};
    case FileOp::kOpenForBinaryInput:
      return {u"OpenForBinaryInput", u"OpenForBinaryInput error "};
    case FileOp::kOpenForBinaryOutput:
      return {u"OpenForBinaryOutput", u"OpenForBinaryOutput error "};
    case FileOp::kGetContents: return {u"GetContents function", u"GetContents error "};
    case FileOp::kGetAttr: return {u"GetAttr function", u"GetAttr error "};
    case FileOp::kFileCopyU: return {u"FileCopyU function", u"FileCopyU error "};
    case FileOp::kNameUShellMove: return {u"NameU function", u"SHFileOperationW move error "};
    case FileOp::kNameUMoveFileEx: return {u"NameU function", u"MoveFileExW move error "};
    case FileOp::kNameUCopyDelete:
      return {u"NameU function", u"CopyFileW/DeleteFileW move error "};
    case FileOp::kNameUInitializeAcl:
      return {u"NameU function", u"UniMoveFile/InitializeAcl move error "};
    case FileOp::kNameUSetSecurity:
      return {u"NameU function", u"UniMoveFile/SetNamedSecurityInfo move error "};
    case FileOp::kKill: return {u"Kill (overloaded) function", u"UniRemoveFile error "};
    case FileOp::kMkDir: return {u"MkDir (overloaded) function", u"UniCreateFolder error "};
    case FileOp::kRmDir:
      return {u"RmDir (overloaded) function", u"UniRemoveEmptyFolder error "};
  }
  return {u"", u""};
}

// Numbers not listed here get the generic "File error".
Text ClassicDescription(int32_t number) {
  switch (number) {
    case kBadFileNumber: return u"Bad file name or number";
    case kFileNotFound: return u"File not found";
    case kDeviceIoError: return u"Device I/O error";
    case kFileAlreadyExists: return u"File already exists";
    case kPermissionDenied: return u"Permission denied";
    case kPathFileAccessError: return u"Path/File access error";
  }
  return u"File error";
}

}  // namespace

// These codes are counted as "not found" for every operation.
bool IsNotFoundCode(WinError code) { return OneOf(code, {2, 3, 20, 53, 110, 123}); }

// The checks run in order. Not-found comes first, and folder operations add 267 to it. The next
// set of codes means permission denied for every operation, while 32 and 74 count only for copy
// and move. 183 means already exists except for Kill and RmDir. 0 means no classic mapping
// applies.
int32_t MappedNumber(FileOp op, WinError code) {
  const bool folder_op = op == FileOp::kMkDir || op == FileOp::kRmDir;
  if (IsNotFoundCode(code) || (folder_op && code == 267)) return kFileNotFound;
  if (OneOf(code, {5, 12, 19, 29, 65})) return kPermissionDenied;
  if ((op == FileOp::kFileCopyU || IsNameUMove(op)) && OneOf(code, {32, 74}))
    return kPermissionDenied;
  if (op == FileOp::kNameUShellMove && OneOf(code, {116, 120})) return kPermissionDenied;
  if (code == 183 && op != FileOp::kKill && op != FileOp::kRmDir) return kFileAlreadyExists;
  return 0;
}

FileError ErrorFor(FileOp op, WinError code) {
  const OpTexts texts = TextsOf(op);
  const int32_t number = MappedNumber(op, code);
  // For example, a FileCopyU failing with 32 gets kPermissionDenied, while an OpenForInput failing
  // with 32 gets the general error "OpenForInput error 32".
  if (number != 0) return FileError(number, texts.source, ClassicDescription(number));
  return FileError(kGeneralFileError, texts.source,
                   Text(texts.description) + text::FromUInt(code));
}

// Always throws, so callers never continue past it.
void Raise(FileOp op, WinError code) { throw ErrorFor(op, code); }

// The description always comes from the number, so any source text can be given.
void RaiseNumber(int32_t number, TextView source) {
  throw FileError(number, Text(source), ClassicDescription(number));
}

}  // namespace kvx::fileio::internal
