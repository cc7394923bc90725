// InstallFiles: the walk over the install items and the end of the phase.
#include "install/file_phase.h"

#include "checks/impersonation.h"
#include "install/backups.h"
#include "install/file_phase_internal.h"
#include "install/progress.h"
#include "install/rollback.h"

namespace kvx::install {
namespace {

using namespace file_phase;

void EndItem(ItemRun& run) {
  if (!run.impersonation_started) return;
  checks::EndImpersonation(run.context);
  run.impersonation_started = false;
}

void RunItem(EngineContext& context, PhaseState& phase, const definition::InstallItem& item,
             size_t number) {
  ItemRun run(context, phase, item, number);
  try {
    ProcessItem(run);
  } catch (const FileHandedOver&) {
    // Taken over by the restart processing.
  }
  EndItem(run);
}

void EndPhase(EngineContext& context, PhaseState& phase) {
  LogBlank(context);
  Log(context, u" - Close overwrite index file");
  LogBlank(context);
  Log(context, u" - Close SystemFileBackups index file");
  try {
    CloseBackupIndexes(context);
  } catch (const FileError&) {
  }
  static const definition::InstallItem kPhaseEnd;  // errors here are fatal
  ItemRun run(context, phase, kPhaseEnd, 0);
  SwitchRedirectionBack(run, SwitchBackWording::kPhaseEnd);
  if (context.settings.FileCopyAborted) {
    RollbackInstall(context);
    ReportFolderRefused(context);
    return;
  }
  try {
    SealBackupSets(context);
  } catch (const FileError&) {
  }
}

}  // namespace

void InstallFiles(EngineContext& context) {
  auto& settings = context.settings;
  context.records.InstalledFiles.clear();
  settings.FileCopyAborted = false;
  PhaseState phase;
  phase.overwrite_allowed = ProgramFolderOverwriteAllowed(context);
  if (!phase.overwrite_allowed && !CheckSingleFileTargets(context)) return;

  const auto& items = context.items.install_items;
  const std::vector<bool> progress = ProgressPlan(items.size());
  Log(context, u" - Start looping through files to install");
  for (size_t index = 0; index < items.size() && !phase.stop_loop; ++index) {
    if (progress[index]) ProgressStep(context);
    RunItem(context, phase, items[index], index + 1);
  }
  // The copy threads' work is over for this phase; the rest of the run
  // should not carry their memory.
  context.files.EndNewFileCopies();
  EndPhase(context, phase);
}

}  // namespace kvx::install
