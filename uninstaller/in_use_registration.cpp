#include "uninstaller/in_use_registration.h"

#include <vector>

#include "install/in_use_process.h"
#include "install/self_registration.h"

namespace kvx::uninstaller {
namespace {

using text::Text;
using text::TextView;

// The program runs elevated (its tasks run with the highest privileges): it
// acts only on an in-use folder the engine makes, "...\InUseProcessing\" + k.
bool IsInUseFolder(TextView folder) {
  const Text upper = text::ToUpper(folder);
  const Text marker = text::ToUpper(install::kInUseProcessingFolder) + u"\\";
  const size_t at = upper.rfind(marker);
  if (at == Text::npos || at < 2 || upper[1] != u':') return false;
  const Text number = upper.substr(at + marker.size());
  if (number.empty() || number.size() > 5) return false;
  for (char16_t c : number) {
    if (c < u'0' || c > u'9') return false;
  }
  return upper.find(u"\\..") == Text::npos && upper.find(u"\\.\\") == Text::npos;
}

std::vector<Text> ReadList(EngineContext& context, const Text& list) {
  std::vector<Text> lines;
  auto& files = context.files;
  try {
    const int slot = files.FreeFileU();
    files.OpenForInput(list, slot);
    Text line;
    // LineInputU reports whether more lines follow; the last one comes with false.
    for (bool more = true; more;) {
      more = files.LineInputU(slot, line);
      if (more || !line.empty()) lines.push_back(line);
    }
    files.CloseU(slot);
  } catch (const FileError&) {
  }
  return lines;
}

void Register(EngineContext& context, const Text& entry) {
  const Text upper = text::ToUpper(entry);
  if (upper.find(u"<YESREG>") == Text::npos) return;
  const size_t marker = entry.find(u'<');
  const Text path = text::Trim(entry.substr(0, marker));
  if (path.empty() || !context.files.FileExistsU(path)) return;
  if (upper.find(u"<64BIT>") != Text::npos) {
    install::SelfRegister64(context, path);
  } else {
    install::SelfRegister32(context, path);
  }
}

void RemoveHelperTasks(EngineContext& context, const Text& safe_name) {
  platform::TaskScheduler* tasks = context.platform.tasks;
  if (tasks == nullptr || safe_name.empty() || !tasks->Available()) return;
  for (const char16_t* number : {u"-1", u"-2"}) {
    const Text name = u"KVX Setup Installer Helper for " + safe_name + number;
    tasks->StopTask(u"\\", name);
    tasks->DeleteTask(u"\\", name);
  }
}

void Delete(EngineContext& context, const Text& path) {
  try {
    context.files.Kill(path);
  } catch (const FileError&) {
  }
}

bool RemoveFolder(EngineContext& context, const Text& folder) {
  try {
    return context.files.RmDir(folder);
  } catch (const FileError&) {
    return false;
  }
}

// The folder's own files go now; this program's file and the folder itself
// (which holds it) go at the next restart.
void ClearFolder(EngineContext& context, const Text& folder, const Text& base) {
  auto& files = context.files;
  fileio::FindOptions options;
  options.kind = fileio::FindKind::kFiles;
  files.FindFiles(folder, options);
  const std::vector<Text> found = files.FoundFiles();
  files.ClearFound();
  const Text own = text::Trim(context.platform.system.GetModuleFileName());
  bool own_inside = false;
  for (const Text& path : found) {
    if (text::EqualsNoCase(path, own)) {
      own_inside = true;
      continue;
    }
    Delete(context, path);
  }
  platform::FileSystem& fs = files.fs();
  if (own_inside) fs.MoveFile(own, u"", true);
  if (RemoveFolder(context, folder)) {
    RemoveFolder(context, base + install::kInUseProcessingFolder);
    RemoveFolder(context, base + install::kInUsePlatformFolder);
    return;
  }
  fs.MoveFile(folder, u"", true);
}

}  // namespace

UninstallExit ProcessInUseRegistrations(EngineContext& context, TextView folder_given) {
  Text folder = text::Trim(folder_given);
  while (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  if (!IsInUseFolder(folder)) return UninstallExit::kFailed;
  const std::vector<Text> lines = ReadList(context, folder + u"\\" + install::kRegistrationListName);
  if (lines.size() < 2) return UninstallExit::kFailed;
  // Line 1 is the base folder the in-use folder lies in.
  const Text base = text::Trim(lines[0]);
  if (!text::StartsWithNoCase(folder, base + install::kInUseProcessingFolder + u"\\")) {
    return UninstallExit::kFailed;
  }
  for (size_t i = 2; i < lines.size(); ++i) Register(context, lines[i]);
  RemoveHelperTasks(context, text::Trim(lines[1]));
  ClearFolder(context, folder, base);
  return UninstallExit::kComplete;
}

}  // namespace kvx::uninstaller
