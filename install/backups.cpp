// Making, restoring and sealing the run's backups.
#include "install/backups.h"

#include "install/backups_internal.h"
#include "install/trusted_files.h"
#include "install/uninstall_data_internal.h"

namespace kvx::install {
namespace {

using namespace backups_internal;
namespace attr = platform::file_attribute;

Text SetFolderOf(const EngineContext& context, const BackupSet& set, const char16_t* name) {
  if (set.number == 0) return {};
  return ParentFolder(context, name) + u"\\" + text::FromInt(set.number);
}

// The newest backup of a name: the highest k of name, name1, name2, ...
// counted without gaps; empty when the plain name is not in the set.
Text NewestBackupName(EngineContext& context, const Text& folder, const Text& name) {
  auto& files = context.files;
  if (!files.FileExistsU(folder + u"\\" + name)) return {};
  Text newest = name;
  for (int k = 1;; ++k) {
    Text candidate = name + text::FromInt(k);
    if (!files.FileExistsU(folder + u"\\" + candidate)) return newest;
    newest = std::move(candidate);
  }
}

bool NamesBackup(TextView line, TextView backup_name) {
  const size_t separator = text::FindNoCase(line, kIndexSeparator);
  return separator != text::npos && text::EqualsNoCase(line.substr(0, separator), backup_name);
}

// A backup that went back to its place leaves the index, so a later backup of
// the same name cannot be mistaken for it.
void DropIndexLine(EngineContext& context, const SetKind& kind, const Text& backup_name) {
  CloseIndex(context, kind.set);
  const Text path = IndexPath(context, kind);
  std::vector<Text> lines = ReadIndexLines(context, path);
  for (size_t k = lines.size(); k-- > 0;) {
    if (!NamesBackup(lines[k], backup_name)) continue;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
    break;
  }
  auto& files = context.files;
  files.ReplaceTextFile(path, uninstall_data::JoinLines(lines));
  const int slot = files.FreeFileU();
  files.OpenForAppend(path, slot);
  kind.set.index_slot = slot;
}

void RemoveEmptiedSet(EngineContext& context, const SetKind& kind) {
  CloseIndex(context, kind.set);
  try {
    context.files.Kill(IndexPath(context, kind));
  } catch (const FileError&) {
  }
  RemoveEmptySetFolders(context, kind);
  ForgetSet(kind);
}

void SealSet(EngineContext& context, const SetKind& kind, TextView index_line,
             TextView folder_line) {
  if (kind.set.number == 0) return;
  auto& files = context.files;
  CloseIndex(context, kind.set);
  // The uninstaller copies these backups back into system places later.
  CloseToNonAdministrators(context, ParentFolder(context, kind.name));
  CloseToNonAdministrators(context, SetFolder(context, kind));
  CloseToNonAdministrators(context, IndexPath(context, kind));
  context.log.LogEvent(index_line);
  files.SetAttrU(IndexPath(context, kind), attr::kReadOnly);
  context.log.LogEvent(folder_line);
  files.SetAttrU(SetFolder(context, kind), attr::kHidden);
  files.SetAttrU(ParentFolder(context, kind.name), attr::kHidden);
}

}  // namespace

Text SystemBackupSetFolder(const EngineContext& context) {
  return SetFolderOf(context, context.records.SystemBackups, kSystemBackupsFolder);
}

Text OverwriteBackupSetFolder(const EngineContext& context) {
  return SetFolderOf(context, context.records.OverwriteBackups, kOverwriteBackupsFolder);
}

Text BackupSystemFile(EngineContext& context, TextView full_path, bool is_64bit) {
  return MakeBackup(context, SystemKind(context), full_path, is_64bit ? u"<64BIT>" : u"");
}

Text BackupOverwrittenFile(EngineContext& context, TextView full_path) {
  return MakeBackup(context, OverwriteKind(context), full_path, u"");
}

bool RestoreSystemFile(EngineContext& context, TextView full_path) {
  const SetKind kind = SystemKind(context);
  context.log.LogEvent(u"Restoring file from SystemFileBackups folder to original location");
  if (kind.set.number == 0) return false;
  const Text folder = SetFolder(context, kind);
  const Text backup_name = NewestBackupName(context, folder, FileNameOf(full_path));
  if (backup_name.empty()) return false;
  const Text backup = folder + u"\\" + backup_name;
  fileio::CopyOptions plain_copy;
  // Without a good copy back, the backup is the only original left: it stays.
  if (!context.files.BestFileCopy(backup, full_path, plain_copy)) return false;
  context.log.LogEvent(u"Deleting file from SystemFileBackups folder");
  try {
    context.files.Kill(backup);
    DropIndexLine(context, kind, backup_name);
  } catch (const FileError&) {
    // The file is back; a stale backup only costs room.
  }
  if (--kind.set.count <= 0) RemoveEmptiedSet(context, kind);
  return true;
}

void SealBackupSets(EngineContext& context) {
  SealSet(context, OverwriteKind(context), u"Make overwrite index file read-only",
          u"Make OverwriteFileBackups folder hidden");
  SealSet(context, SystemKind(context), u"Make SystemFileBackups index file read-only",
          u"Make SystemFileBackups folder hidden");
}

void CloseBackupIndexes(EngineContext& context) {
  CloseIndex(context, context.records.SystemBackups);
  CloseIndex(context, context.records.OverwriteBackups);
}

}  // namespace kvx::install
