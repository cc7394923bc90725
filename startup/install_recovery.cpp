#include "startup/install_recovery.h"

#include "definition/item_parser.h"
#include "install/file_undo_hooks.h"
#include "install/install_journal.h"
#include "install/registry_access.h"
#include "install/registry_phase.h"
#include "install/rollback.h"
#include "core/run_end.h"

namespace kvx::startup {
namespace {

using install::JournalContents;
using text::FromInt;
using text::Text;
using text::TextView;

// The run never goes on over an install it could not roll back.
[[noreturn]] void EndWithPendingJournal(EngineContext& context, const Text& path,
                                        TextView problem, ExitCode code) {
  const Text reason = u"An earlier installation of " + context.settings.NAME +
                      u" was interrupted, and " + Text(problem) + u": " + path + u".";
  FatalEnd(context, reason + u" Setup will end now.", reason, code);
}

// Leaves the journal unchanged and tells whether this run may remove it.
bool JournalWritable(EngineContext& context, const Text& path) {
  try {
    const int slot = context.files.FreeFileU();
    context.files.OpenForAppend(path, slot);
    context.files.CloseU(slot);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

void DeleteNewFiles(EngineContext& context, const std::vector<Text>& files) {
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    try {
      if (!context.files.FileExistsU(*file)) continue;
      context.files.SetAttrU(*file, 0);
      context.files.Kill(*file);
    } catch (const FileError&) {
      // The other changes are still undone.
    }
  }
}

// Last made first; a folder that still holds anything stays.
void RemoveEmptyFolders(EngineContext& context, const std::vector<Text>& folders) {
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
    try {
      if (context.files.FolderExistsU(*folder)) context.files.RmDir(*folder);
    } catch (const FileError&) {
    }
  }
}

// Each statement runs alone, last announced first, through the registry
// phase's own statement processing and its recorded view.
void UndoRegistryChanges(EngineContext& context, const std::vector<Text>& records) {
  definition::RegistryStatementLists kept = std::move(context.items.registry);
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    context.items.registry =
        definition::ParseRegistrySection(definition::SectionLines(&*record, 1), {});
    install::SetStatementRegistryView(context);
    install::ProcessDeleteValueStatements(context);
    install::ProcessDeleteKeyStatements(context);
    install::ProcessSetKeyValueStatements(context);
  }
  context.items.registry = std::move(kept);
  install::SetInstallRegistryView(context);
}

// The interrupted run's records stand in for this run's while the rollback
// reads them.
void UndoJournal(EngineContext& context, const JournalContents& journal) {
  install::InstallRecords own = std::move(context.records);
  const Text own_program_folder = context.folders.ProgramFolder;
  context.records = {};
  auto& records = context.records;
  records.InstalledFiles = journal.libraries;
  records.CreatedFolders = journal.new_folders;
  records.WizardCreatedProgramFolder = journal.created_program_folder;
  records.OverwriteBackups.number = journal.overwrite_set;
  records.SystemBackups.number = journal.system_set;
  install::SetFileUndoHooks(context);
  context.folders.ProgramFolder = journal.program_folder;

  DeleteNewFiles(context, journal.new_files);
  install::UndoRecordedFileChanges(context);
  UndoRegistryChanges(context, journal.registry_undo);
  // Folders whose content went only with the overwritten files' return.
  RemoveEmptyFolders(context, journal.new_folders);
  RemoveEmptyFolders(context, journal.parent_folders);

  context.records = std::move(own);
  context.folders.ProgramFolder = own_program_folder;
}

void Report(EngineContext& context, const Text& path, const JournalContents& journal) {
  auto& report = context.upgrade.RecoveryReport;
  report.push_back(u"Interrupted installation found: rolling it back (journal " + path + u")");
  report.push_back(u"Interrupted installation: " + FromInt(static_cast<int64_t>(journal.new_files.size())) +
                   u" new files removed, " + FromInt(static_cast<int64_t>(journal.new_folders.size())) +
                   u" new folders removed, " + FromInt(static_cast<int64_t>(journal.registry_undo.size())) +
                   u" registry changes undone, overwritten files restored");
  report.push_back(u"Interrupted installation: rolled back, journal removed");
}

void Recover(EngineContext& context, const Text& path) {
  if (!install::InstallJournalPending(context, path)) return;
  // An administrator's journal seen by a standard user stays untouched: its
  // changes are an administrator's to undo.
  if (!JournalWritable(context, path)) {
    EndWithPendingJournal(context, path, u"only an administrator can roll it back",
                          ExitCode::kAdminRequired);
  }
  const auto journal = install::ReadInstallJournal(context, path);
  if (!journal) {
    EndWithPendingJournal(context, path, u"its journal cannot be read",
                          ExitCode::kInstallFolderError);
  }
  UndoJournal(context, *journal);
  context.records.Journal.path = path;
  install::RemoveInstallJournal(context);
  if (context.files.FileExistsU(path)) {
    EndWithPendingJournal(context, path, u"its journal cannot be removed",
                          ExitCode::kInstallFolderError);
  }
  Report(context, path, *journal);
}

}  // namespace

void RecoverInterruptedInstall(EngineContext& context) {
  // A standard user's own journal first: an administrator's may then end the run.
  Recover(context, install::InstallJournalPath(context, false));
  Recover(context, install::InstallJournalPath(context, true));
}

}  // namespace kvx::startup
