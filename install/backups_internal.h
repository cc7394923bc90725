// Shared steps of both backup kinds: choosing the set, keeping its index open,
// naming backups and removing an emptied set.
#pragma once

#include <vector>

#include "install/backups.h"

namespace kvx::install::backups_internal {

// One kind of set: its state and its parent folder's name. The uninstall data
// file records the set's number while it is not 0.
struct SetKind {
  BackupSet& set;
  const char16_t* name;
};

SetKind SystemKind(EngineContext& context);
SetKind OverwriteKind(EngineContext& context);

Text ParentFolder(const EngineContext& context, const char16_t* name);
Text SetFolder(const EngineContext& context, const SetKind& kind);
Text IndexPath(const EngineContext& context, const SetKind& kind);

// Copies full_path into the set (choosing and opening it first) and appends
// the index line with the suffix; the backup's path, or empty.
Text MakeBackup(EngineContext& context, const SetKind& kind, TextView full_path, TextView suffix);

void CloseIndex(EngineContext& context, BackupSet& set);
// After its set folder went: a later backup of this run starts a new set.
void ForgetSet(const SetKind& kind);
// The set folder, and for set 1 its parent, when empty; errors are ignored.
void RemoveEmptySetFolders(EngineContext& context, const SetKind& kind);

// Every line of a closed index file; raises FileError when it cannot be read.
std::vector<Text> ReadIndexLines(EngineContext& context, TextView path);

// The text after the last backslash.
Text FileNameOf(TextView path);

}  // namespace kvx::install::backups_internal
