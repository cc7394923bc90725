// What the elevated uninstaller takes from disk before it changes anything:
// the data file's paths in their long form, the backup indexes read and
// checked like the data file's own lines, and the refusal of any of them
// that an account other than the administrators could have written.
#pragma once

#include "core/engine_context.h"
#include "uninstaller/path_safety.h"
#include "uninstaller/uninstall_data.h"

namespace kvx::uninstaller {

// Every path of the data file with its 8.3 names expanded, so the protected
// places are recognised under any name.
void ExpandDataPaths(platform::FileSystem& files, UninstallData& data);

// Reads the index of each backup set the data file names into `data`. A
// missing or unreadable index restores nothing; a line that is not a plain
// backup name and a path on the rails, or names a protected folder itself,
// refuses the whole file: false, with the reason.
bool ReadBackupIndexes(EngineContext& context, const PathSafety& safety, UninstallData& data,
                       Text& problem);

// The data file, the backup indexes and their set folders must be closed to
// everyone but the administrators when the uninstaller runs with the
// administrators' rights. The reason for refusing, or empty.
Text WritableInput(platform::FileSystem& files, TextView data_path, const UninstallData& data);

// The folder of a backup set and its index ("OverwriteFileBackups" or
// "SystemFileBackups" and the number).
Text BackupSetFolder(const UninstallData& data, TextView kind, TextView number);

}  // namespace kvx::uninstaller
