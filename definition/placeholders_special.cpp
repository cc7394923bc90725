// <&Hn>: the shell's special folder with the hexadecimal CSIDL n.
#include "definition/placeholders.h"
#include "definition/placeholders_internal.h"
#include "definition/resolve_folders.h"

namespace kvx::definition::placeholders {
namespace {

// A standard user's shortcuts go to the user's own folders, not all users'.
constexpr std::pair<int, int> kPerUserCounterparts[] = {
    {0x19, 0x00}, {0x16, 0x0B}, {0x17, 0x02}, {0x18, 0x07},
    {0x1F, 0x06}, {0x2E, 0x05}, {0x2D, 0x15}, {0x23, 0x1A}};

// Codes missing from the table come back unchanged; e.g. 0x16 gives 0x0B, and 0x14 stays 0x14.
int PerUserCode(int code) {
  for (const auto& [all_users, per_user] : kPerUserCounterparts) {
    if (code == all_users) return per_user;
  }
  return code;
}

Text OrElse(Text first, Text second) { return first.empty() ? second : first; }

Text WithCommonFiles(const Text& folder) {
  return folder.empty() ? Text() : folder + u"\\Common Files";
}

// Where an older or unusual Windows keeps a folder its shell does not name.
Text FallbackFolder(EngineContext& context, int code) {
  // Some cases prefer another code's shell folder and fall back to a path under the Windows
  // folder. Unlisted codes give empty text, which the caller turns into the not-found marker.
  const Folders& f = context.folders;
  const Text desktop = f.WindowsFolder + u"\\Desktop";
  const Text start_menu = f.WindowsFolder + u"\\Start Menu";
  const Text programs = start_menu + u"\\Programs";
  auto shell = [&](int other) { return ShellFolder(context, other); };
  switch (code) {
    case 0x00: return desktop;
    case 0x19: return OrElse(shell(0x00), desktop);
    case 0x0B: return start_menu;
    case 0x16: return OrElse(shell(0x0B), start_menu);
    case 0x02: return programs;
    case 0x17: return OrElse(shell(0x02), programs);
    case 0x07: return programs + u"\\Startup";
    case 0x18: return OrElse(shell(0x07), programs + u"\\Startup");
    case 0x1F: return shell(0x06);
    case 0x2D: return shell(0x15);
    case 0x14: return f.WindowsFolder + u"\\Fonts";
    case 0x26: case 0x2A: return f.ProgramFilesFolder;
    case 0x2B: return WithCommonFiles(f.ProgramFilesFolder);
    case 0x2C: return OrElse(f.CommonFilesFolder, WithCommonFiles(f.ProgramFilesFolder));
    case 0x29: return OrElse(f.SysWow64Folder, f.SystemFolder);
    // A fixed path. Like every fallback, it is used only if the folder exists on disk.
    case 0x05: return u"C:\\My Documents";
    case 0x2E: return shell(0x05);
    case 0x27: {
      // An existing C:\My Pictures wins; otherwise the folder is built under the shell's folder
      // for 0x05, and empty text results if that folder is empty.
      if (context.files.FolderExistsU(u"C:\\My Pictures")) return u"C:\\My Pictures";
      const Text documents = shell(0x05);
      return documents.empty() ? Text() : documents + u"\\My Pictures";
    }
    default: return Text();
  }
}

// Tries in order: the already resolved Program Files or Common Files field for those two codes,
// then the shell, then a fallback that must exist. Anything else gives the not-found marker.
Text SpecialFolderValue(EngineContext& context, int code) {
  const Folders& f = context.folders;
  if (code == 0x26 && !f.ProgramFilesFolder.empty()) return f.ProgramFilesFolder;
  if (code == 0x2B && !f.CommonFilesFolder.empty()) return f.CommonFilesFolder;
  Text shell = ShellFolder(context, code);
  if (!shell.empty()) return shell;
  Text fallback = FallbackFolder(context, code);
  // Only fallbacks are checked for existence; a folder from the shell is taken as given.
  if (fallback.empty() || !context.files.FolderExistsU(fallback)) return kFolderNotFound;
  return fallback;
}

// Write tests run only outside the checks sections, under standard-user rules, and when
// NABYPASSCHECKS is off.
bool WriteTestsApply(const LineState& state) {
  return !state.in_checks_section && StandardUserRules(state.context) &&
         !state.context.settings.NABYPASSCHECKS;
}

}  // namespace

void ReplaceSpecialFolders(LineState& state, Text& line) {
  // Whether to remap is decided once per line, by whether the line contains <LOCATION> anywhere.
  // It therefore applies to every <&H> occurrence on that line.
  const bool remap =
      StandardUserRules(state.context) && text::ContainsNoCase(line, u"<LOCATION>");
  ReplaceEach(line, u"<&H", u">", [&](TextView digits, size_t, size_t) -> std::optional<Text> {
    // Declining leaves <&H%NAME%> untouched for the environment step, which searches for the
    // "<&H%" opening.
    if (!digits.empty() && digits.front() == u'%') return std::nullopt;  // <&H%NAME%>
    int code = static_cast<int>(text::LeadingHexNumber(digits, 0xFFFFFF));
    if (remap) code = PerUserCode(code);
    Text folder = SpecialFolderValue(state.context, code);
    // A folder that fails the test, including the not-found marker, marks the install as needing
    // an administrator.
    if (WriteTestsApply(state) && !WritableForStandardUser(state, folder)) {
      state.context.folders.AdminFoldersUsed = true;
    }
    return folder;
  });
}

}  // namespace kvx::definition::placeholders
