// Backups of files the file phase replaces. System files go to a numbered set
// below program folder\SystemFileBackups, other overwritten files to one below
// program folder\OverwriteFileBackups; each set's index file maps every backup
// to the place it came from, so the rollback and the uninstaller can put the
// files back. A run chooses each set at its first backup and keeps it.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

using text::Text;
using text::TextView;

inline constexpr char16_t kSystemBackupsFolder[] = u"SystemFileBackups";
inline constexpr char16_t kOverwriteBackupsFolder[] = u"OverwriteFileBackups";
inline constexpr char16_t kBackupIndexName[] = u"ovindex.dat";
inline constexpr char16_t kIndexSeparator[] = u"<TO>";

// The folder of the run's set; empty until the set was chosen.
Text SystemBackupSetFolder(const EngineContext& context);
Text OverwriteBackupSetFolder(const EngineContext& context);

// Each returns the full path of the backup, or empty when the copy failed
// (nothing is then recorded). The first backup of a kind in the run chooses
// and creates its set; a folder that cannot be created raises FileError.
// Copies go through the redirection state the caller has set; is_64bit marks
// a file of the native system folder (redirection off) in the index.
Text BackupSystemFile(EngineContext& context, TextView full_path, bool is_64bit);
Text BackupOverwrittenFile(EngineContext& context, TextView full_path);

// Puts the newest system backup of the file's name back at full_path, used
// when replacing a system file failed after its backup. The backup and its
// index line go; the last one takes the set with it. True when copied back.
bool RestoreSystemFile(EngineContext& context, TextView full_path);

// End of the file phase: index files closed and read-only, set folders and
// their parents hidden.
void SealBackupSets(EngineContext& context);

// Closes both open index files (everything is already written through).
void CloseBackupIndexes(EngineContext& context);

// --- rollback of an unfinished install; errors are ignored ---
// No uninstall data file names the sets of an undone install, so no
// uninstaller would ever find them: every backup goes back to its place
// (system files in the view they came from), and each set goes when all did.
void RestoreReplacedSystemFiles(EngineContext& context);
void RestoreOverwrittenFiles(EngineContext& context);

}  // namespace kvx::install
