// Choosing a backup set, keeping its index open, naming backups and removing
// an emptied set: the steps both kinds of backup share.
#include "install/backups_internal.h"
#include "install/install_journal.h"

namespace kvx::install::backups_internal {
namespace {

using text::FromInt;

void LogEvent(EngineContext& context, TextView message) { context.log.LogEvent(message); }

// The set's number and folder, announced before the folder is made.
void JournalSet(EngineContext& context, const Text& name, const Text& parent, int number) {
  JournalLine(context, journal::kBackupSet, name + u"\\" + FromInt(number));
  JournalLine(context, journal::kNewFolder, parent + u"\\" + FromInt(number));
}

// A parent whose listing is refused answers every number as taken; the search
// ends here and the folder creation below reports the failure.
constexpr int kLastSetNumber = 9999;

// The set number is chosen once per run: set 1 together with a new parent,
// otherwise the lowest number no folder (or file) is using.
void ChooseSet(EngineContext& context, const SetKind& kind) {
  if (kind.set.number != 0) return;
  auto& files = context.files;
  const Text name(kind.name);
  const Text parent = ParentFolder(context, kind.name);
  int number = 1;
  if (!files.FolderExistsU(parent)) {
    LogEvent(context, u"Make " + name + u" folder");
    JournalLine(context, journal::kNewFolder, parent);
    files.MkDir(parent);
    context.platform.ui.PumpMessages();
    JournalSet(context, name, parent, number);
    files.MkDir(parent + u"\\1");
    LogEvent(context, name + u" folder created");
  } else {
    while (files.PathKindU(parent + u"\\" + FromInt(number)) != 0 && number < kLastSetNumber) {
      ++number;
    }
    LogEvent(context, u"Make " + name + u" #" + FromInt(number) + u" folder");
    JournalSet(context, name, parent, number);
    files.MkDir(parent + u"\\" + FromInt(number));
    LogEvent(context, name + u" #" + FromInt(number) + u" folder created");
  }
  kind.set.number = number;
}

void OpenIndex(EngineContext& context, const SetKind& kind) {
  if (kind.set.index_slot != 0) return;
  auto& files = context.files;
  const Text name(kind.name);
  const Text path = IndexPath(context, kind);
  const int slot = files.FreeFileU();
  if (!files.FileExistsU(path)) {
    LogEvent(context, u"Start " + name + u" index file in folder " + FromInt(kind.set.number));
    files.OpenForOutput(path, slot);
  } else {
    LogEvent(context, u"Open " + name + u" index file for append");
    files.SetAttrU(path, 0);
    files.OpenForAppend(path, slot);
  }
  kind.set.index_slot = slot;
}

// x.dll, then x.dll1, x.dll2: the number goes after the whole name.
Text FreeBackupName(EngineContext& context, const Text& folder, const Text& name) {
  auto& files = context.files;
  if (files.PathKindU(folder + u"\\" + name) == 0) return name;
  LogEvent(context, u"A file with that name already exists in the backup folder - renaming");
  for (int k = 1;; ++k) {
    Text candidate = name + FromInt(k);
    if (files.PathKindU(folder + u"\\" + candidate) == 0) return candidate;
  }
}

// A folder that still holds backups stays as it was, hidden included.
void RemoveEmptyFolder(EngineContext& context, const Text& folder) {
  auto& files = context.files;
  try {
    const uint32_t attributes = files.GetAttr(folder) & ~platform::file_attribute::kDirectory;
    files.SetAttrU(folder, 0);
    try {
      files.RmDir(folder);
    } catch (const FileError&) {
      files.SetAttrU(folder, attributes);
    }
  } catch (const FileError&) {
    // Gone already.
  }
}

}  // namespace

SetKind SystemKind(EngineContext& context) {
  auto& records = context.records;
  return {records.SystemBackups, kSystemBackupsFolder};
}

SetKind OverwriteKind(EngineContext& context) {
  auto& records = context.records;
  return {records.OverwriteBackups, kOverwriteBackupsFolder};
}

Text ParentFolder(const EngineContext& context, const char16_t* name) {
  return context.folders.ProgramFolder + u"\\" + name;
}

Text SetFolder(const EngineContext& context, const SetKind& kind) {
  return ParentFolder(context, kind.name) + u"\\" + FromInt(kind.set.number);
}

Text IndexPath(const EngineContext& context, const SetKind& kind) {
  return SetFolder(context, kind) + u"\\" + kBackupIndexName;
}

std::vector<Text> ReadIndexLines(EngineContext& context, TextView path) {
  auto& files = context.files;
  const int slot = files.FreeFileU();
  std::vector<Text> lines;
  files.OpenForInput(path, slot);
  try {
    // LineInputU tells whether more lines follow the one it read.
    for (bool more = true; more;) {
      Text line;
      more = files.LineInputU(slot, line);
      if (more || !line.empty()) lines.push_back(std::move(line));
    }
  } catch (const FileError&) {
    files.CloseU(slot);
    throw;
  }
  files.CloseU(slot);
  return lines;
}

Text FileNameOf(TextView path) {
  const size_t slash = path.rfind(u'\\');
  return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

Text MakeBackup(EngineContext& context, const SetKind& kind, TextView full_path,
                TextView suffix) {
  ChooseSet(context, kind);
  OpenIndex(context, kind);
  LogEvent(context, u"Back up original file to " + Text(kind.name) + u" folder");
  const Text folder = SetFolder(context, kind);
  const Text backup_name = FreeBackupName(context, folder, FileNameOf(full_path));
  const Text backup = folder + u"\\" + backup_name;
  fileio::CopyOptions plain_copy;
  if (!context.files.BestFileCopy(full_path, backup, plain_copy)) return {};
  context.files.PrintU(kind.set.index_slot,
                       backup_name + kIndexSeparator + Text(full_path) + Text(suffix));
  ++kind.set.count;
  return backup;
}

void CloseIndex(EngineContext& context, BackupSet& set) {
  if (set.index_slot == 0) return;
  try {
    context.files.CloseU(set.index_slot);
  } catch (const FileError&) {
    // Every line was written through already.
  }
  set.index_slot = 0;
}

void ForgetSet(const SetKind& kind) { kind.set = BackupSet{}; }

void RemoveEmptySetFolders(EngineContext& context, const SetKind& kind) {
  if (kind.set.number == 0) return;
  RemoveEmptyFolder(context, SetFolder(context, kind));
  if (kind.set.number == 1) RemoveEmptyFolder(context, ParentFolder(context, kind.name));
}

}  // namespace kvx::install::backups_internal
