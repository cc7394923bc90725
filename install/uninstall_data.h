// The uninstall data file: the plain text file beside the installation that
// tells the uninstaller what to remove, restore and run. Its layout is read
// back by the uninstaller, by later installs and by the patch rewrite, so every
// line is exact.
#pragma once

#include <functional>
#include <vector>

#include "core/engine_context.h"

namespace kvx::install {

using text::Text;
using text::TextView;

inline constexpr char16_t kUninstallDataErrorMessage[] =
    u"Error Creating the Uninstall Information file!  This program may not be able to be "
    u"uninstalled!";
inline constexpr char16_t kCreatedFoldersFlag[] = u"--SETUPCREATEDFOLDERSFLAG--";
inline constexpr char16_t kMakerWebAddress[] = u"https://www.kvxsetup.example";

// "KVXun.dat", else "KVXun" + n + ".dat" (n up to 999): the first name in the
// program folder that does not open; sets UninstallDataPath and -Number.
void ChooseUninstallDataFile(EngineContext& context);

// Puts the definition's uninstall lists at the front of the record lists, where
// the install phases add to them. Called once, before the file phase.
void SeedUninstallRecords(EngineContext& context);

// The file's lines, in order, without line breaks.
std::vector<Text> UninstallDataLines(EngineContext& context);

// Writes the file at Records.UninstallDataPath, hidden and read-only, or at
// another path. Returns whether the file was written.
bool WriteUninstallData(EngineContext& context);
bool WriteUninstallDataFile(EngineContext& context, TextView path);

// True when the path is on the KEEP list; logs the warning then.
bool IsKeptFile(EngineContext& context, TextView path);

// Chains the patch's own uninstall into the patched program's data file. A
// failure rolls the install back (RollbackInstall unless another rollback is
// given) and ends with exit code 11.
void PatchUninstallData(EngineContext& context, TextView path,
                        const std::function<void()>& rollback = {});

// Upgrades: keep the old version's created folders that still exist, then add
// those lying on a folder's path to the created-folder list.
void SaveOldCreatedFolders(EngineContext& context);
void CarryOverCreatedFolders(EngineContext& context, TextView folder);

// Run-time and declared type both "Patch".
bool IsPatchInstall(const EngineContext& context);
// NAME + the version text (a blank and the version, or nothing).
Text NameWithVersion(const EngineContext& context);

}  // namespace kvx::install
