/*
 * Carries out the shared removal state and the two deletion helpers. Every failure goes through
 * FailedStep, which counts it and writes it to the journal and the log. DeleteListedFile checks
 * the KEEP list, retained files, the running program and the path rules in turn, then tries
 * deletion through a handle, a plain delete after clearing attributes, and finally deletion at the
 * next restart. RemoveFolderIfEmpty also deletes through a handle first and falls back to RmDir.
 */
#include "uninstaller/uninstall_session.h"

#include "uninstaller/delete_by_handle.h"

namespace kvx::uninstaller {

UninstallSession::UninstallSession(EngineContext& engine, const UninstallData& file_data,
                                   PathSafety& rules)
    : context(engine), data(file_data), safety(rules), kept_(data.kept) {}

bool UninstallSession::IsKept(TextView path) const { return kept_.Contains(path); }

// Goes through FailedStep so the failure is counted as well as logged.
void UninstallSession::Failed(TextView what) {
  FailedStep(u" - ERROR: could not remove or restore: " + Text(what));
}

void UninstallSession::FailedStep(TextView log_line) {
  ++failures;
  Log(log_line);
}

bool DeleteListedFile(UninstallSession& session, TextView path) {
  if (session.IsKept(path)) {
    session.Log(u" - Kept as the installer asked: " + Text(path));
    return true;
  }
  if (session.IsRetained(path)) {
    session.Log(u" - Kept for the next uninstall, which needs it: " + Text(path));
    return true;
  }
  // The running uninstaller is skipped silently, compared after trimming and ignoring case; the
  // clean-up copy deletes it later.
  if (text::EqualsNoCase(text::Trim(path), session.own_program)) return true;
  if (!session.safety.MayRemove(path)) {
    session.Log(u" - Skipped, a protected place or reached through a link: " + Text(path));
    return true;
  }
  auto& files = session.context.files;
  try {
    // A file that is already gone counts as removed.
    if (!files.FileExistsU(path)) return true;
    Text reached;
    switch (DeleteThroughHandle(session.context, path, reached)) {
      case HandleDeletion::kDeleted: return true;
      case HandleDeletion::kElsewhere:
        session.Log(u" - Skipped, the path leads elsewhere through a link: " + Text(path) +
                    u" -> " + reached);
        return true;
      case HandleDeletion::kUnavailable:
        // Attributes are cleared first so a read-only file does not block Kill.
        files.SetAttrU(path, 0);
        if (files.Kill(path)) return true;
        break;
      case HandleDeletion::kFailed: break;
    }
  } catch (const FileError&) {
  }
  // In use: it goes at the next restart.
  if (session.context.platform.files.MoveFile(path, u"", true) == 0) {
    session.context.settings.RestartDue = true;
    return true;
  }
  // A failure is only counted when the delete and the restart schedule both failed.
  session.Failed(path);
  return false;
}

bool RemoveFolderIfEmpty(EngineContext& context, TextView folder) {
  // Removed through a handle on the folder itself, so that a folder on the
  // way swapped for a junction since the check cannot lead the removal
  // elsewhere; a link here is removed as such.
  Text reached;
  switch (DeleteThroughHandle(context, folder, reached)) {
    case HandleDeletion::kDeleted: return true;
    case HandleDeletion::kUnavailable: break;
    // A link leading elsewhere or a failed handle deletion returns false without falling back, so
    // RmDir never runs on a path the handle check refused.
    case HandleDeletion::kElsewhere:
    case HandleDeletion::kFailed: return false;
  }
  try {
    context.files.SetAttrU(folder, 0);
    // A folder that still holds something makes RmDir fail or throw, and it stays with false
    // returned.
    return context.files.RmDir(folder);
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace kvx::uninstaller
