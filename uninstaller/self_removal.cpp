/*
 * Removes the finished uninstaller in two stages that share only a command line. StartCleanupCopy
 * places a copy of the program and starts it hidden with /CLEANUP, the program's path and the
 * folders, each quoted. RunCleanup, running in that copy, deletes the original once it is free,
 * removes the listed folders that are empty, and marks the copy and its run folder for deletion at
 * restart.
 */
#include "uninstaller/self_removal.h"

#include "core/run_temp_folder.h"
#include "uninstaller/delete_by_handle.h"
#include "uninstaller/path_safety.h"
#include "uninstaller/uninstall_data.h"

namespace kvx::uninstaller {
namespace {

constexpr int kDeleteTries = 100;
// A hundred tries at 100 ms each make the ten seconds; a file still locked after that is left, and
// the folders are tried anyway.
constexpr uint32_t kTryPause = 100;  // milliseconds: ten seconds in all

text::Text Quoted(text::TextView path) { return u"\"" + text::Text(path) + u"\""; }

}  // namespace

bool StartCleanupCopy(EngineContext& context, text::TextView own_program,
                      const std::vector<text::Text>& folders) {
  auto& platform = context.platform;
  text::Text temp = platform.system.GetTempPath();
  if (!temp.empty() && temp.back() != u'\\') temp += u'\\';
  // The copy runs with this process's rights: it goes into a folder of its
  // own and starts only as it was written.
  text::Text copy;
  try {
    copy = PlaceRunProgramCopy(
        context, u"KVXUnCleanup-" + text::FromUInt(platform.clock.TickCount()) + u".exe",
        own_program);
  } catch (const FileError&) {
    return false;
  }
  if (!MatchesWrittenProgram(context, copy, copy)) return false;
  text::Text command = Quoted(copy) + u" /CLEANUP " + Quoted(own_program);
  for (const text::Text& folder : folders) command += u" " + Quoted(folder);
  platform::ProcessResult result;
  // True only when the process layer reports no error (0).
  return platform.processes.CreateProcess(command, temp, platform::show_window::kHide, false,
                                          result) == 0;
}

void RunCleanup(platform::Platform& platform, const std::vector<text::Text>& paths) {
  if (paths.empty()) return;
  PathSafety safety(platform);
  // A refused or partial first path ends the whole cleanup, folders included.
  if (!safety.MayRemove(paths[0]) || !IsFullPath(paths[0])) return;
  for (int attempt = 0; attempt < kDeleteTries; ++attempt) {
    platform.files.SetAttributes(paths[0], platform::file_attribute::kNormal);
    const auto error = platform.files.DeleteFile(paths[0]);
    // A file that is already gone counts as deleted.
    if (error == 0 || error == platform::win_error::kFileNotFound) break;
    platform.clock.Sleep(kTryPause);
  }
  for (size_t i = 1; i < paths.size(); ++i) {
    if (IsFullPath(paths[i]) && safety.MayRemove(paths[i])) RemoveEmptyFolder(platform.files, paths[i]);
  }
  // The copy and then its own folder go at the next restart.
  const text::Text own = platform.system.GetModuleFileName();
  platform.files.MoveFile(own, u"", true);
  const size_t slash = own.rfind(u'\\');
  if (slash == text::Text::npos) return;
  const text::Text folder = own.substr(0, slash);
  const size_t parent = folder.rfind(u'\\');
  // Only a folder whose name carries the run-folder prefix is marked, so a copy started from
  // anywhere else removes only itself.
  if (parent != text::Text::npos &&
      text::StartsWithNoCase(text::TextView(folder).substr(parent + 1), kRunFolderPrefix)) {
    platform.files.MoveFile(folder, u"", true);
  }
}

}  // namespace kvx::uninstaller
