// The upgrade hand-over: the files named in <UPGRADEFILES> survive the old
// version's removal, either because the old uninstaller is told to leave them
// (its data file is edited) or because they wait in the upgrade temp folder
// and are placed afterwards. If the upgrade fails in between, the waiting
// files go back where they came from.
#pragma once

#include <vector>

#include "core/engine_context.h"

namespace kvx::install {

using text::Text;
using text::TextView;

// UpgradeFileItem::mode
inline constexpr int16_t kUpgradeViaTempFolder = 0;     // not decided: carried via the temp folder
inline constexpr int16_t kUpgradeViaUninstallData = 1;  // the old uninstaller leaves it
inline constexpr int16_t kUpgradeForcedTempFolder = 2;
inline constexpr int16_t kUpgradeStaysInPlace = 3;

inline constexpr char16_t kTakeoverFileName[] = u"kvxun-if.dat";
inline constexpr char16_t kCarriedFoldersFileName[] = u"kvxun-cf.dat";

// temp folder + "\KVXUpgradeTemp"
Text UpgradeTempFolderPath(const EngineContext& context);
// temp folder + "\kvxun-aff-" + number + extension (".dat" edited, ".bak" original)
Text AffectedCopyPath(const EngineContext& context, size_t number, TextView extension);

bool CarriedViaTempFolder(const definition::UpgradeFileItem& item);  // mode 0 or 2
bool AnyCarriedViaTempFolder(const EngineContext& context);
bool AnyWithMode(const EngineContext& context, int16_t mode);
void SetAllModes(EngineContext& context, int16_t mode);

// The old version's uninstall data file and those of its patches, with the
// overwrite-backup set numbers they name.
void LoadAffectedUninstallFiles(EngineContext& context);

// Decides each item's mode and writes the edited data copies and the takeover
// file. Ends the run (8) when the fallback copies cannot be made.
void UpgradeTheFilesNoRemove(EngineContext& context);

enum class OverwriteMatch { kExact, kContains, kFolder };
// True when the old version's overwrite-backup set holds a file whose former
// path matches the lower-cased text.
bool InOverwriteBackups(EngineContext& context, TextView set, TextView text, OverwriteMatch mode);

// Puts the edited data copies in place of the old data files just before the
// old uninstaller runs; on failure restores them and every item falls back to
// the temp folder.
void UpgradeOverwriteKVXUNS(EngineContext& context);

// Moves or copies the items carried via the temp folder into it and lists them
// in "upgfilelist.dat". Items already carried are skipped, so a second call
// carries only what fell back to the temp folder since.
void CopyUpgradeFilesToTemp(EngineContext& context, const Text& folder);

// Forward: the waiting files go to their new targets. Reversal: back to where
// they came from. True when every file reached its place; otherwise the list
// and the folder stay for the next start.
bool PlaceUpgradeFiles(EngineContext& context, const Text& folder, bool reversal);

// The old version's <REGISTRY> lines become this version's to undo. Ends the
// run (13) when they cannot be read.
void TakeOverOldRegistryLines(EngineContext& context, const Text& data_path);

// Removes the overwrite-backup sets the old uninstaller left behind.
void RemoveLeftBehindBackups(EngineContext& context);

// Why the hand-over is reversed: the old uninstaller failed or timed out.
enum class UpgradeFailure { kUninstallerFailed, kUninstallerTimedOut };
struct ReversalOutcome {
  bool complete = false;  // every waiting file is back
  Text report;            // what happened, for the error-return file
};
// Puts the waiting files back after the old version could not be removed, with
// the messages for the user.
ReversalOutcome ReverseUpgradeHandOver(EngineContext& context, UpgradeFailure failure);

}  // namespace kvx::install
