// The phases of the install sequence that are written for the sequence
// itself, shared by its source files. RunInstallation lists them in order.
#pragma once

#include "core/engine_context.h"

namespace kvx::install::sequence {

using text::Text;
using text::TextView;

// Run-time type "Patch" while the definition is not a patch.
bool IsUpgradeInstall(const EngineContext& context);
// INSTALLAS64BIT: on 64-bit Windows.
bool Is64BitInstall(const EngineContext& context);
bool HasUninstallSupport(const EngineContext& context);

// " - BEGIN " + name, the phase, " - END " + name and, when asked, a blank line.
template <typename Phase>
void Bracketed(EngineContext& context, TextView name, Phase&& phase, bool blank_after = true) {
  context.log.LogEvent(u"BEGIN " + Text(name));
  phase();
  context.log.LogEvent(u"END " + Text(name));
  if (blank_after) context.log.LogLine(u"");
}

// --- install_sequence_setup.cpp ---
void BeginInstallation(EngineContext& context);        // entry state, log, header
void ChooseFileInstallationMode(EngineContext& context);
void LogKeptFiles(EngineContext& context);
void CompleteUpgradePaths(EngineContext& context);
// The redirection switch of a 64-bit install, with its result line; the
// sequence goes on either way. heading is the line before the switch.
void DisableRedirectionLogged(EngineContext& context, TextView heading);
void EnableRedirectionLogged(EngineContext& context);

// --- install_sequence_restore.cpp ---
void DecideRestorePoint(EngineContext& context);
void BeginRestorePoint(EngineContext& context);
void FinalizeRestorePoint(EngineContext& context);

// --- install_sequence_uninstaller.cpp ---
void UsePatchedProgramsUninstaller(EngineContext& context);
// Does not return when the uninstaller cannot be placed (exit code 28).
void PrepareUninstaller(EngineContext& context);

// --- install_sequence_items.cpp ---
void AddEngineCopyItems(EngineContext& context);
void AddUpdateModuleItem(EngineContext& context);

// --- install_sequence_files.cpp ---
// The file phase; false when it refused the folder (the sequence then ends).
bool CopyFilesPhase(EngineContext& context);

// --- install_sequence_late.cpp ---
void SpecialPatchProcessing(EngineContext& context);
void AddPatchUninstallLink(EngineContext& context);
void ExecutionLevelPhase(EngineContext& context);
void WriteUninstallInfoPhase(EngineContext& context);
void ClaimNewPatchRecord(EngineContext& context);
void RecordInstalledPatch(EngineContext& context);
void CompleteInstallation(EngineContext& context);

// --- upgrade_virtual_store.cpp, upgrade_preinstall.cpp, upgrade_postcopy.cpp ---
// Upgrade sources re-pointed to the user's VirtualStore copy of the old folder.
void CompleteUpgradePathsFromVirtualStore(EngineContext& context);
// The hand-over of the upgrade files and the old version's removal; may end
// setup (8, 9, 10, 13).
void PreinstallUpgradeProcessing(EngineContext& context);
// The waiting upgrade files placed at their new targets.
void PostcopyUpgradeProcessing(EngineContext& context);

// --- install_sequence_integrations.cpp ---
void AddFileAssociationStatements(EngineContext& context);  // file associations
void InsertAccessFolder(EngineContext& context);            // Access runtime installed
void AddOfficeStatements(EngineContext& context);           // Office and Access settings
// --- rights_changes.cpp, task_loops.cpp, acl_items.cpp, in_use_folder_removal.cpp ---
void ProcessRightsChanges(EngineContext& context);          // MODIFYRIGHTS statements
void ProcessTaskCreateDeleteLoop(EngineContext& context);   // TASKSCHEDULERITEM create/delete
void ScheduleInUseFolderRemoval(EngineContext& context);    // in-use folders at restart
void ProcessAclItems(EngineContext& context);               // ACLITEM permissions
void ProcessTaskRunLoop(EngineContext& context);            // TASKSCHEDULERITEM runs

}  // namespace kvx::install::sequence
