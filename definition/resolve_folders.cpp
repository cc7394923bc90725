/*
 * Fills the context's folder fields from the shell, the platform and the registry.
 * ResolveSystemFolders runs first; for each field it takes the first non-empty value among the
 * shell's special folder, the platform's own call and a fixed default. ResolveProgramFiles then
 * reads the Program Files folders and adjusts them to the install's bitness, and finally sets the
 * install's registry view. For a 64-bit install, the adjustment uses the 64-bit registry view or
 * cuts "(x86)" from the shell's folder.
 */
#include "definition/resolve_folders.h"

#include "install/registry_access.h"

namespace kvx::definition {
namespace {

namespace sf = platform::special_folder;
using text::Text;

// All candidates are built before the call, so each fallback's platform call runs even when an
// earlier candidate is non-empty.
Text FirstNonEmpty(std::initializer_list<Text> candidates) {
  for (const Text& candidate : candidates) {
    if (!candidate.empty()) return candidate;
  }
  return Text();
}

Text FolderField(EngineContext& context, int csidl) {
  return WithoutTrailingBackslash(ShellFolder(context, csidl));
}

// An OsMajor below 6 gives the Documents and Settings path; 6 and later give C:\ProgramData.
Text DefaultCommonAppData(const SystemFacts& facts) {
  return facts.OsMajor < 6 ? u"C:\\Documents and Settings\\All Users\\Application Data"
                           : u"C:\\ProgramData";
}

// The 64-bit Program Files folders as the 64-bit registry view names them.
Text NativeFolderValue(EngineContext& context, text::TextView name) {
  // The view is switched to 64-bit only for this one read and is restored right after, whatever
  // the status.
  const auto saved = context.CurrentRegistryView;
  context.CurrentRegistryView = platform::RegistryView::k64;
  install::RegistryData value;
  const int status = install::ReadRegistryValue(
      context, platform::RegistryRoot::kLocalMachine,
      u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", name, value);
  context.CurrentRegistryView = saved;
  if (status != 0) return Text();
  const Text folder = WithoutTrailingBackslash(value.AsText());
  // The value must name an existing folder; otherwise the result is empty text.
  return !folder.empty() && context.files.FolderExistsU(folder) ? folder : Text();
}

// Any "86" anywhere in the path counts, e.g. "C:\Program Files (x86)".
bool IsX86Folder(text::TextView folder) { return folder.find(u"86") != text::npos; }

void TakeNativeCommonFiles(EngineContext& context) {
  auto& f = context.folders;
  const Text common = f.ProgramFilesFolder + u"\\Common Files";
  if (context.files.FolderExistsU(common)) f.CommonFilesFolder = common;
}

// A 64-bit install needs the native folders, which a 32-bit process is not given.
void CorrectFor64BitInstall(EngineContext& context) {
  auto& f = context.folders;
  // When the fields hold x86 folders, both are replaced from the 64-bit registry view. Either may
  // become empty if its read fails or its folder is missing.
  if (IsX86Folder(f.ProgramFilesFolder)) {
    f.ProgramFilesFolder = NativeFolderValue(context, u"ProgramFilesDir");
    f.CommonFilesFolder = NativeFolderValue(context, u"CommonFilesDir");
  }
  // A native Program Files folder ends the work here. Common Files is derived from it only if the
  // registry gave none.
  if (!f.ProgramFilesFolder.empty() && !IsX86Folder(f.ProgramFilesFolder)) {
    if (f.CommonFilesFolder.empty()) TakeNativeCommonFiles(context);
    return;
  }
  const Text shell = ShellFolder(context, sf::kProgramFiles);
  // Finds "(X86)" without regard to case and keeps the text before it, trimmed: "C:\Program Files
  // (x86)" gives "C:\Program Files". When "(X86)" is absent, npos keeps the whole text.
  const size_t x86 = text::ToUpper(shell).find(u"(X86)");
  const Text native = WithoutTrailingBackslash(text::Trim(text::TextView(shell).substr(0, x86)));
  // If the cut folder does not exist, the fields keep what the registry step left, which may be
  // empty.
  if (native.empty() || !context.files.FolderExistsU(native)) return;
  f.ProgramFilesFolder = native;
  TakeNativeCommonFiles(context);
}

void FillFor32BitInstall(EngineContext& context) {
  auto& f = context.folders;
  // A 32-bit install keeps the shell's folder; the registry is read only when the shell gave none.
  if (!f.ProgramFilesFolder.empty()) return;
  install::RegistryData value;
  if (install::ReadRegistryValue(context, platform::RegistryRoot::kLocalMachine,
                                 u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                 u"ProgramFilesDir", value) != 0) {
    return;
  }
  const Text folder = WithoutTrailingBackslash(value.AsText());
  if (!folder.empty() && context.files.FolderExistsU(folder)) f.ProgramFilesFolder = folder;
}

}  // namespace

Text WithoutTrailingBackslash(text::TextView path) {
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  return Text(path);
}

Text ShellFolder(EngineContext& context, int csidl) {
  Text path;
  // Any non-zero status from the platform gives empty text rather than a partial path.
  if (context.platform.system.GetSpecialFolder(csidl, path) != 0) return Text();
  return text::CutAtNul(path);
}

void ResolveSystemFolders(EngineContext& context) {
  auto& system = context.platform.system;
  auto& f = context.folders;
  f.TempFolder = FirstNonEmpty({WithoutTrailingBackslash(system.GetTempPath()),
                                u"C:\\WINDOWS\\TEMP"});
  f.WindowsFolder = FirstNonEmpty({FolderField(context, sf::kWindows),
                                   WithoutTrailingBackslash(system.GetWindowsDirectory()),
                                   u"C:\\WINDOWS"});
  f.SystemFolder = FirstNonEmpty({FolderField(context, sf::kSystem),
                                  WithoutTrailingBackslash(system.GetSystemDirectory()),
                                  u"C:\\WINDOWS\\SYSTEM"});
  // On 32-bit Windows this stays empty, and a caller such as the 0x29 fallback then uses the
  // system folder.
  f.SysWow64Folder = context.system.Is64BitWindows
                         ? WithoutTrailingBackslash(system.GetSystemWow64Directory())
                         : Text();
  f.FontsFolder = FirstNonEmpty({FolderField(context, sf::kFonts), u"C:\\WINDOWS\\Fonts"});
  f.CommonAppDataFolder = FirstNonEmpty(
      {FolderField(context, sf::kCommonAppData), DefaultCommonAppData(context.system)});
  // This field has no default, so it stays empty when the shell gives none.
  f.LocalAppDataFolder = FolderField(context, sf::kLocalAppData);
  // TempFolder already ends in a fixed default, so it is never empty; the system folder is a
  // second guard.
  f.ScratchFolder = FirstNonEmpty({f.TempFolder, f.SystemFolder});
}

void ResolveProgramFiles(EngineContext& context) {
  auto& f = context.folders;
  f.ProgramFilesFolder = FolderField(context, sf::kProgramFiles);
  f.CommonFilesFolder = FolderField(context, sf::kCommonFiles);
  if (context.settings.INSTALLAS64BIT) {
    CorrectFor64BitInstall(context);
  } else {
    FillFor32BitInstall(context);
  }
  // Runs only after the bitness adjustment above, once the Program Files fields are final.
  install::SetInstallRegistryView(context);
}

void ResolveFolders(EngineContext& context) {
  ResolveSystemFolders(context);
  ResolveProgramFiles(context);
}

}  // namespace kvx::definition
