#include "uninstaller/delete_by_handle.h"

namespace kvx::uninstaller {
namespace {

Text WithoutTrailingBackslash(TextView path) {
  Text trimmed(path);
  while (trimmed.size() > 3 && trimmed.back() == u'\\') trimmed.pop_back();
  return trimmed;
}

// A 32-bit process on 64-bit Windows reaches SysWOW64 when it names System32
// (but for the few folders both kinds of program share): either place is
// where the path leads.
bool SamePlace(const EngineContext& context, TextView path, TextView reached) {
  if (text::EqualsNoCase(path, reached)) return true;
  const Text system = WithoutTrailingBackslash(context.folders.SystemFolder) + u"\\";
  if (!context.system.Is64BitWindows || context.system.RedirectionOff ||
      context.folders.SysWow64Folder.empty() || !text::StartsWithNoCase(path, system)) {
    return false;
  }
  const Text redirected = WithoutTrailingBackslash(context.folders.SysWow64Folder) + u"\\" +
                          Text(path.substr(system.size()));
  return text::EqualsNoCase(redirected, reached);
}

HandleDeletion DeleteThroughHandle(platform::FileSystem& fs, TextView path, Text& reached,
                                   const EngineContext* context) {
  platform::FileHandle handle = platform::kNoFile;
  uint32_t attributes = 0;
  Text final_path;
  const auto opened = fs.OpenForDeletion(path, handle, attributes, final_path);
  if (opened == platform::win_error::kCallNotImplemented) return HandleDeletion::kUnavailable;
  if (opened != 0) return HandleDeletion::kFailed;
  const Text named = WithoutTrailingBackslash(path);
  const Text real = WithoutTrailingBackslash(final_path);
  HandleDeletion result = HandleDeletion::kDeleted;
  if (context != nullptr ? !SamePlace(*context, named, real) : !text::EqualsNoCase(named, real)) {
    reached = final_path;
    result = HandleDeletion::kElsewhere;
  } else if (fs.DeleteOpened(handle) != 0) {
    result = HandleDeletion::kFailed;
  }
  fs.Close(handle);
  return result;
}

}  // namespace

HandleDeletion DeleteThroughHandle(EngineContext& context, TextView path, Text& reached) {
  return DeleteThroughHandle(context.platform.files, path, reached, &context);
}

bool RemoveEmptyFolder(platform::FileSystem& fs, TextView path) {
  Text reached;
  switch (DeleteThroughHandle(fs, path, reached, nullptr)) {
    case HandleDeletion::kDeleted: return true;
    case HandleDeletion::kUnavailable: return fs.RemoveDirectory(path) == 0;
    case HandleDeletion::kElsewhere:
    case HandleDeletion::kFailed: return false;
  }
  return false;
}

}  // namespace kvx::uninstaller
