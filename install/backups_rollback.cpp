// What the rollback of an unfinished install does with the run's backup sets.
#include <vector>

#include "install/backups.h"
#include "install/backups_internal.h"

namespace kvx::install {
namespace {

using namespace backups_internal;

bool PutBack(EngineContext& context, const Text& backup, const Text& original) {
  auto& files = context.files;
  fileio::CopyOptions plain_copy;
  try {
    if (!files.BestFileCopy(backup, original, plain_copy)) return false;
    context.platform.ui.PumpMessages();
    files.Kill(backup);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

void DeleteIndex(EngineContext& context, const SetKind& kind) {
  try {
    context.files.Kill(IndexPath(context, kind));
  } catch (const FileError&) {
  }
}

}  // namespace

void DiscardEmptySystemBackupSet(EngineContext& context) {
  const SetKind kind = SystemKind(context);
  if (kind.set.number == 0) return;
  CloseIndex(context, kind.set);
  if (kind.set.count == 0) DeleteIndex(context, kind);
  RemoveEmptySetFolders(context, kind);
}

void RestoreOverwrittenFiles(EngineContext& context) {
  const SetKind kind = OverwriteKind(context);
  auto& files = context.files;
  if (kind.set.number == 0 || !files.FolderExistsU(SetFolder(context, kind))) return;
  CloseIndex(context, kind.set);
  const Text folder = SetFolder(context, kind);
  const Text index = IndexPath(context, kind);
  files.SetAttrU(index, 0);
  files.SetAttrU(folder, 0);
  if (kind.set.number == 1) files.SetAttrU(ParentFolder(context, kind.name), 0);
  std::vector<Text> lines;
  try {
    lines = ReadIndexLines(context, index);
  } catch (const FileError&) {
    return;
  }
  // Last-made first: a file replaced twice in the run has the original as its
  // earlier backup and the run's own first copy as the later one, so the
  // original is the one that ends up in place.
  // One backup that cannot go back must not keep the others from their places.
  bool all_back = true;
  for (auto line_at = lines.rbegin(); line_at != lines.rend(); ++line_at) {
    const Text& line = *line_at;
    const size_t separator = text::FindNoCase(line, kIndexSeparator);
    if (separator == text::npos) continue;
    const Text original = line.substr(separator + text::TextView(kIndexSeparator).size());
    if (!PutBack(context, folder + u"\\" + line.substr(0, separator), original)) all_back = false;
  }
  // Whatever could not go back stays in the set, which its index still maps.
  if (!all_back) return;
  DeleteIndex(context, kind);
  RemoveEmptySetFolders(context, kind);
  ForgetSet(kind);
}

}  // namespace kvx::install
