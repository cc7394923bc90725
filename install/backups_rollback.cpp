// What the rollback of an unfinished install does with the run's backup sets.
#include <vector>

#include "checks/redirection.h"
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

// A system file of the native system folder is put back with redirection
// off, any other with it as the run has it; the backup itself lies in the
// program folder, which redirection leaves alone.
bool PutSystemFileBack(EngineContext& context, const Text& backup, Text original) {
  const size_t marker = text::FindNoCase(original, u"<64BIT>");
  if (marker == text::npos) return PutBack(context, backup, original);
  original.resize(marker);
  const checks::RedirectionForFile redirection(context, true);
  return !redirection.failed() && PutBack(context, backup, original);
}

void DeleteIndex(EngineContext& context, const SetKind& kind) {
  try {
    context.files.Kill(IndexPath(context, kind));
  } catch (const FileError&) {
  }
}

// Every backup of the set goes back to its place, last-made first: a file
// replaced twice in the run has the original as its earlier backup and the
// run's own first copy as the later one, so the original is the one that ends
// up in place. One backup that cannot go back must not keep the others from
// their places; whatever could not go back stays in the set, which its index
// still maps. The set goes when all went back.
template <typename PutBackLine>
void RestoreSet(EngineContext& context, const SetKind& kind, PutBackLine put_back) {
  auto& files = context.files;
  if (kind.set.number == 0 || !files.FolderExistsU(SetFolder(context, kind))) return;
  CloseIndex(context, kind.set);
  const Text folder = SetFolder(context, kind);
  const Text index = IndexPath(context, kind);
  files.SetAttrU(folder, 0);
  if (kind.set.number == 1) files.SetAttrU(ParentFolder(context, kind.name), 0);
  std::vector<Text> lines;
  if (files.FileExistsU(index)) {
    files.SetAttrU(index, 0);
    try {
      lines = ReadIndexLines(context, index);
    } catch (const FileError&) {
      return;
    }
  }
  bool all_back = true;
  for (auto line_at = lines.rbegin(); line_at != lines.rend(); ++line_at) {
    const Text& line = *line_at;
    const size_t separator = text::FindNoCase(line, kIndexSeparator);
    if (separator == text::npos) continue;
    const Text original = line.substr(separator + text::TextView(kIndexSeparator).size());
    if (!put_back(folder + u"\\" + line.substr(0, separator), original)) all_back = false;
  }
  if (!all_back) return;
  DeleteIndex(context, kind);
  RemoveEmptySetFolders(context, kind);
  ForgetSet(kind);
}

}  // namespace

void RestoreReplacedSystemFiles(EngineContext& context) {
  RestoreSet(context, SystemKind(context), [&](const Text& backup, const Text& original) {
    return PutSystemFileBack(context, backup, original);
  });
}

void RestoreOverwrittenFiles(EngineContext& context) {
  RestoreSet(context, OverwriteKind(context), [&](const Text& backup, const Text& original) {
    return PutBack(context, backup, original);
  });
}

}  // namespace kvx::install
