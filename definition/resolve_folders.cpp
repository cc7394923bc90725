#include "definition/resolve_folders.h"

namespace kvx::definition {
namespace {

text::Text SpecialFolder(EngineContext& context, int csidl) {
  text::Text path;
  if (context.platform.system.GetSpecialFolder(csidl, path) != 0) return {};
  return WithoutTrailingBackslash(path);
}

}  // namespace

text::Text WithoutTrailingBackslash(text::TextView path) {
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  return text::Text(path);
}

void ResolveFolders(EngineContext& context) {
  auto& system = context.platform.system;
  auto& f = context.folders;
  namespace sf = platform::special_folder;
  f.TempFolder = WithoutTrailingBackslash(system.GetTempPath());
  f.WindowsFolder = WithoutTrailingBackslash(system.GetWindowsDirectory());
  f.SystemFolder = WithoutTrailingBackslash(system.GetSystemDirectory());
  f.SysWow64Folder = WithoutTrailingBackslash(system.GetSystemWow64Directory());
  f.NativeSystemFolder = context.system.Is64BitWindows ? f.WindowsFolder + u"\\System32"
                                                       : f.SystemFolder;
  f.ProgramFilesFolder = SpecialFolder(context, sf::kProgramFiles);
  f.LocalAppDataFolder = SpecialFolder(context, sf::kLocalAppData);
  f.CommonAppDataFolder = SpecialFolder(context, sf::kCommonAppData);
}

}  // namespace kvx::definition
