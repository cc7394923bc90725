// Small pieces the upgrade hand-over units share: path parts, quiet deletes
// and the move that never loses its source.
#pragma once

#include <vector>

#include "core/path_parts.h"
#include "install/upgrade_hand_over.h"

namespace kvx::install::upgrade {

using definition::InstallItem;
using definition::RunProgramItem;
using definition::UpgradeFileItem;

inline constexpr char16_t kRecursiveMarker[] = u"<RECURSIVE>";
inline constexpr char16_t kFileListName[] = u"upgfilelist.dat";
inline constexpr size_t kMaxListedFiles = 100000;
inline constexpr size_t kMaxListedFolders = 40000;

// The text before the last backslash, and after it.
using text::FolderOf;
using text::LastComponentOf;
bool IsRecursive(TextView source);
Text WithoutRecursive(TextView source);  // cut before "<RECURSIVE>"

// Every line of a text file in its detected encoding; raises FileError.
std::vector<Text> ReadLines(EngineContext& context, TextView path,
                            fileio::TextEncoding* encoding = nullptr);
// Writes the lines, each followed by CR LF, with the encoding's byte-order mark.
void WriteLines(EngineContext& context, TextView path, const std::vector<Text>& lines,
                fileio::TextEncoding encoding);

// Attributes cleared, then deleted; errors are ignored.
void DeleteQuietly(EngineContext& context, TextView path);

// Moves a file so that its content exists at every moment: a rename on the
// same volume, otherwise copy, compare sizes and only then delete the source.
// Raises FileError when the file did not arrive; the source is then intact.
void MoveKeepingSource(EngineContext& context, TextView source, TextView target);

// Files (and with_folders, folders) below the folder matching the pattern.
std::vector<Text> ListMatching(EngineContext& context, TextView folder, TextView pattern,
                               bool recursive, bool with_folders);

}  // namespace kvx::install::upgrade

namespace kvx::install::upgrade {

// Modes from the definition alone: every item starts at 0; forced copies,
// UPGRADELEAVEOLD and conflicts with install items give 2; "<NOUPGRADE>"
// install items that an upgrade item provides get UpgradeMode 2.
void DecideInitialModes(EngineContext& context);

}  // namespace kvx::install::upgrade

namespace kvx::install::upgrade {

// The files sections of the affected uninstall data files, read once: which
// old line covers a carried file.
class OldUninstallLines {
 public:
  explicit OldUninstallLines(EngineContext& context) : context_(context) {}
  // True when an old line names the path or a pattern covering it; kept_line
  // then gets the line when it must go to the new data as written.
  bool Covers(TextView path, Text& kept_line);

 private:
  void Load();

  EngineContext& context_;
  bool loaded_ = false;
  std::vector<Text> lines_;  // trimmed
};

}  // namespace kvx::install::upgrade

namespace kvx::install::upgrade {

// Runs the old version's uninstaller and waits for it. A failure reverses the
// hand-over and ends the run: 9 when it could not run or failed, 10 when it
// did not finish in time or left its data file.
void RemoveOldVersion(EngineContext& context, bool keep_old_registry);

// The old version stays: its data files that are still there get their
// unedited content back, so that its own uninstall removes everything again.
void RestoreOriginalUninstallData(EngineContext& context);

}  // namespace kvx::install::upgrade
