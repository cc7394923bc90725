#include "install/install_journal.h"

#include "core/path_parts.h"
#include "definition/resolve_folders.h"
#include "definition/settings_pass.h"
#include "fileio/text_encoding.h"
#include "platform/processes.h"
#include "platform/system.h"

namespace kvx::install {
namespace {

constexpr char16_t kJournalsParent[] = u"KVX Setup";
constexpr char16_t kJournalsFolder[] = u"Journals";
constexpr int kJournalEncoding = static_cast<int>(fileio::TextEncoding::kUtf8);

// Program Files takes its access list from Windows: only administrators and
// SYSTEM may create or change anything below it.
Text JournalBase(EngineContext& context, bool all_users) {
  if (all_users) return definition::ShellFolder(context, platform::special_folder::kProgramFiles);
  return context.folders.LocalAppDataFolder;
}

Text JournalFolder(EngineContext& context, bool all_users) {
  const Text base = definition::WithoutTrailingBackslash(JournalBase(context, all_users));
  if (base.empty()) return Text();
  return base + u"\\" + kJournalsParent + u"\\" + kJournalsFolder;
}

// Named after the journal file, so the name is the same for every version.
Text MutexName(TextView path) { return text::LastComponentOf(path); }

bool SlotIsOpen(EngineContext& context, int slot) {
  return slot != 0 && context.files.Slot(slot).handle != platform::kNoFile;
}

// Every line is written straight through, so a killed install leaves it for
// the next start. Lines naming what a recovery must put back are also forced
// to the disk before the change they guard; a lost new-file or new-folder
// line would only leave that file behind after a power failure, and forcing
// it would cost a disk flush for every installed file.
bool MustReachDisk(TextView kind) {
  return kind != TextView(journal::kNewFile) && kind != TextView(journal::kNewFolder);
}

void WriteLine(EngineContext& context, int slot, TextView kind, TextView value) {
  context.files.PrintU(slot, Text(kind) + Text(value), kJournalEncoding);
  if (MustReachDisk(kind)) context.files.fs().Flush(context.files.Slot(slot).handle);
}

// Every open file is closed at some ends of a phase; the journal carries on.
int OpenSlot(EngineContext& context) {
  InstallJournalState& journal = context.records.Journal;
  if (!SlotIsOpen(context, journal.slot)) {
    journal.slot = context.files.FreeFileU();
    context.files.OpenForAppend(journal.path, journal.slot, kJournalEncoding);
  }
  return journal.slot;
}

void WriteHeader(EngineContext& context) {
  const auto& records = context.records;
  JournalLine(context, journal::kProgramFolder, context.folders.ProgramFolder);
  if (records.WizardCreatedProgramFolder) {
    JournalLine(context, journal::kCreatedProgramFolder, context.folders.ProgramFolder);
  }
  for (const Text& parent : records.ParentFolders) JournalLine(context, journal::kParentFolder, parent);
}

void RemoveEmptyFolder(EngineContext& context, const Text& folder) {
  try {
    if (context.files.FolderExistsU(folder)) context.files.RmDir(folder);
  } catch (const FileError&) {
    // Another program's journal still lives there.
  }
}

}  // namespace

Text InstallJournalPath(EngineContext& context, bool all_users) {
  const Text folder = JournalFolder(context, all_users);
  // Start-up looks for the journal before the settings pass names the program safely.
  const Text name = definition::SafeProgramName(context.settings.NAME);
  if (folder.empty() || name.empty()) return Text();
  return folder + u"\\KVXjournal-" + name + u".dat";
}

void OpenInstallJournal(EngineContext& context) {
  InstallJournalState& journal = context.records.Journal;
  journal.path = InstallJournalPath(context, context.account.IsAdmin);
  journal.slot = 0;
  try {
    if (journal.path.empty()) throw FileError(kGeneralFileError, u"OpenInstallJournal", u"");
    const Text folder = journal.path.substr(0, journal.path.rfind(u'\\'));
    context.platform.processes.CreateNamedMutex(MutexName(journal.path), journal.mutex);
    context.files.CreateFolderPath(folder);
    journal.slot = context.files.FreeFileU();
    context.files.OpenForOutput(journal.path, journal.slot, kJournalEncoding);
    WriteHeader(context);
  } catch (const FileError&) {
    context.log.LogEvent(u"WARNING: The install journal could not be written: " + journal.path +
                         u" - an interrupted install could not be rolled back by the next start.");
    RemoveInstallJournal(context);
  }
}

bool InstallJournalPending(EngineContext& context, TextView path) {
  if (path.empty() || !context.files.FileExistsU(path)) return false;
  return !context.platform.processes.NamedMutexExists(MutexName(path));
}

// A journal that cannot be written (a full disk) must not change how the
// install itself fails or succeeds; it only stops growing.
void JournalLine(EngineContext& context, TextView kind, TextView value) {
  InstallJournalState& journal = context.records.Journal;
  if (journal.path.empty() || journal.stopped) return;
  try {
    WriteLine(context, OpenSlot(context), kind, value);
  } catch (const FileError&) {
    journal.stopped = true;
    context.log.LogEvent(u"WARNING: The install journal could not be written further: " +
                         journal.path +
                         u" - an interrupted install could not be fully rolled back by the next "
                         u"start.");
  }
}

void RemoveInstallJournal(EngineContext& context) {
  InstallJournalState& journal = context.records.Journal;
  if (SlotIsOpen(context, journal.slot)) context.files.CloseU(journal.slot);
  journal.slot = 0;
  if (journal.mutex != 0) context.platform.processes.CloseNamedMutex(journal.mutex);
  journal.mutex = 0;
  if (journal.path.empty()) return;
  const Text path = std::move(journal.path);
  journal.path.clear();
  try {
    if (context.files.FileExistsU(path)) context.files.Kill(path);
  } catch (const FileError&) {
    return;
  }
  const Text folder = path.substr(0, path.rfind(u'\\'));
  RemoveEmptyFolder(context, folder);
  RemoveEmptyFolder(context, folder.substr(0, folder.rfind(u'\\')));
}

}  // namespace kvx::install
