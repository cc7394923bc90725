// The install journal: the run's undo records kept on disk as the install goes,
// so that a run killed part-way (a crash, a power loss) can be rolled back by
// the next start of the engine for the same program.
//
// One file per program, named after its safe name so that any version finds
// it: below Program Files for administrators (only administrators and SYSTEM
// may write there), below the user's local application data otherwise. Each
// line is written and flushed to the disk before the change it announces, so
// a change that only half happened is still undone. Lines are a kind marker
// followed by a path or a record; the journal is only ever appended to.
#pragma once

#include <optional>
#include <vector>

#include "core/engine_context.h"

namespace kvx::install {

using text::Text;
using text::TextView;

namespace journal {
// Written once when the journal is opened.
inline constexpr char16_t kProgramFolder[] = u"PROGRAMFOLDER:";
inline constexpr char16_t kCreatedProgramFolder[] = u"CREATEDPROGRAMFOLDER:";
inline constexpr char16_t kParentFolder[] = u"PARENTFOLDER:";
// Announced before the change.
inline constexpr char16_t kNewFile[] = u"NEWFILE:";          // a file that did not exist
inline constexpr char16_t kNewFolder[] = u"NEWFOLDER:";      // a folder that did not exist
inline constexpr char16_t kBackupSet[] = u"BACKUPSET:";      // "OVERWRITE:" or "SYSTEM:" + number
inline constexpr char16_t kRegistryUndo[] = u"REGISTRYUNDO:";  // an uninstall registry statement
// Recorded after the change: a shared library entry of the installed-files list.
inline constexpr char16_t kInstalledLibrary[] = u"LIBRARY:";
}  // namespace journal

// The journal's path for the program of this run: all_users picks the
// administrators' folder. Empty when the folder or the name is unknown.
Text InstallJournalPath(EngineContext& context, bool all_users);

// Opens the run's journal at the start of the install sequence and writes the
// program folder lines. A journal that cannot be opened is reported in the
// log and the run goes on without one.
void OpenInstallJournal(EngineContext& context);

// Appends one line and flushes it to the disk; nothing while no journal is
// open. A failed write raises FileError: a change that cannot be announced
// must not be made.
void JournalLine(EngineContext& context, TextView kind, TextView value);

// The install completed, or its changes were undone: the journal goes.
void RemoveInstallJournal(EngineContext& context);

// What an interrupted run's journal announced, in journal order.
struct JournalContents {
  Text program_folder;
  bool created_program_folder = false;  // the run made the program folder itself
  std::vector<Text> parent_folders;     // made above the program folder, deepest first
  std::vector<Text> new_files;
  std::vector<Text> new_folders;
  std::vector<Text> libraries;          // installed-files entries of shared libraries
  std::vector<Text> registry_undo;      // uninstall registry statements
  int overwrite_set = 0;
  int system_set = 0;
};

// Reads the journal; none when it cannot be read. A last line the run did not
// finish writing is left out: it announced nothing that happened.
std::optional<JournalContents> ReadInstallJournal(EngineContext& context, TextView path);

// True when the journal at path belongs to an interrupted run: it exists and
// no running engine holds it.
bool InstallJournalPending(EngineContext& context, TextView path);

}  // namespace kvx::install
