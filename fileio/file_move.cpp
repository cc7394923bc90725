// Moves and renames of files and folders.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

using internal::FileOp;

// Carries the failing step and its Windows code, so NameU can raise the matching file error.
struct MoveOutcome {
  bool ok = false;
  FileOp step = FileOp::kNameUMoveFileEx;
  platform::WinError code = 0;
};

}  // namespace

class FileLayerAccess {
 public:
  static MoveOutcome UniMove(FileLayer& layer, TextView source, TextView target,
                             bool reset_security, bool undo_on_failure) {
    platform::FileSystem& fs = layer.fs_;
    const Text from = layer.LongPathForm(source, false), to = layer.LongPathForm(target, true);
    platform::WinError code = fs.MoveFile(from, to, false);
    // If the move fails, the source is left at its original path and the error is reported as
    // kNameUMoveFileEx.
    if (code != 0) return {false, FileOp::kNameUMoveFileEx, code};
    if (!reset_security) return {true};
    code = fs.ResetSecurity(to);
    if (code == 0) return {true};
    // With undo set, a file whose security cannot be reset is moved back. The result of that
    // move-back is ignored.
    if (undo_on_failure) fs.MoveFile(to, from, false);
    return {false, FileOp::kNameUSetSecurity, code};
  }

  // Copy, then delete the source; a source that cannot be deleted takes the
  // new copy with it so the file is not left in two places.
  static MoveOutcome CopyDelete(FileLayer& layer, TextView source, TextView target) {
    platform::FileSystem& fs = layer.fs_;
    const Text from = layer.LongPathForm(source, false), to = layer.LongPathForm(target, true);
    // Passes fail_if_exists as true, so an existing target is never overwritten by this path.
    platform::WinError code = fs.CopyFile(from, to, true);
    if (code != 0) return {false, FileOp::kNameUCopyDelete, code};
    code = fs.DeleteFile(from);
    // A delete error is overlooked when the source is gone anyway.
    if (code == 0 || !layer.FileExistsU(source)) return {true};
    fs.DeleteFile(layer.LongPathForm(target, false));
    return {false, FileOp::kNameUCopyDelete, code};
  }
};

bool FileLayer::UniMoveFile(TextView source, TextView target, bool reset_security,
                            bool undo_on_failure) {
  return FileLayerAccess::UniMove(*this, source, target, reset_security, undo_on_failure).ok;
}

bool FileLayer::NameU(TextView source, TextView target, bool copy_delete_only) {
  const Text from = internal::WithoutTrailingBackslash(source);
  const Text to = internal::WithoutTrailingBackslash(target);
  // A kind of 0 means the source is missing, which raises 53.
  const int kind = PathKindU(from);
  if (kind == 0) internal::RaiseNumber(internal::kFileNotFound, u"NameU function");
  const bool short_paths =
      from.size() < internal::kLongPathThreshold && to.size() < internal::kLongPathThreshold;

  MoveOutcome outcome;
  // On this branch, a target of the same kind raises 58. If the shell move fails for a file, it
  // falls back to copy-then-delete. A folder raises the shell move's own error.
  if (write_side_strip_prefix_ || short_paths) {
    if (PathKindU(to) == kind)
      internal::RaiseNumber(internal::kFileAlreadyExists, u"NameU function");
    const platform::WinError code = fs_.ShellMove(from, to);
    if (code == 0) return true;
    outcome = {false, FileOp::kNameUShellMove, code};
    if (kind == 1) outcome = FileLayerAccess::CopyDelete(*this, from, to);
  } else {
    // A folder always goes through UniMove with security reset and undo. A file skips it only when
    // copy_delete_only is set.
    if (kind == 2 || !copy_delete_only)
      outcome = FileLayerAccess::UniMove(*this, from, to, true, true);
    if (!outcome.ok && kind == 1) outcome = FileLayerAccess::CopyDelete(*this, from, to);
  }
  if (!outcome.ok) internal::Raise(outcome.step, outcome.code);
  return true;
}

}  // namespace kvx::fileio
