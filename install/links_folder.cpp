// The folder a link goes to: the keyword's shell folder and the program group.
#include "checks/impersonation.h"
#include "definition/resolve_folders.h"
#include "install/links_internal.h"
#include "install/uninstall_data.h"

namespace kvx::install::links {
namespace {

namespace sf = platform::special_folder;

// Impersonation starts only when it is wanted and not already running, and only an impersonation
// started here is ended, so one that is already in force stays in force.
Text ShellFolderAsUser(EngineContext& context, int csidl) {
  const bool switch_identity =
      checks::ImpersonationWanted(context) && !checks::Impersonating(context);
  if (switch_identity) checks::StartImpersonation(context);
  Text folder = definition::ShellFolder(context, csidl);
  if (switch_identity) checks::EndImpersonation(context);
  return folder;
}

// Where Windows kept these folders before its shell named them; an
// all-users folder falls back to the user's own first.
struct Fallback {
  int user_csidl;
  int all_users_csidl;
  const char16_t* below_windows;
};
constexpr Fallback kFallbacks[] = {
    {sf::kDesktop, sf::kCommonDesktopDirectory, u"\\Desktop"},
    {sf::kStartMenu, sf::kCommonStartMenu, u"\\Start Menu"},
    {sf::kPrograms, sf::kCommonPrograms, u"\\Start Menu\\Programs"},
    {sf::kStartup, sf::kCommonStartup, u"\\Start Menu\\Programs\\Startup"},
};

// Only the four rows are covered; any other csidl gives an empty folder. For an all-users csidl
// the user's own shell folder is tried first, read without impersonation. If that is empty too,
// kCommonPrograms gives WindowsFolder + "\Start Menu\Programs".
Text FallbackFolder(EngineContext& context, int csidl) {
  for (const Fallback& row : kFallbacks) {
    if (csidl != row.user_csidl && csidl != row.all_users_csidl) continue;
    if (csidl == row.all_users_csidl) {
      Text own = definition::ShellFolder(context, row.user_csidl);
      if (!own.empty()) return own;
    }
    return context.folders.WindowsFolder + row.below_windows;
  }
  return Text();
}

// The installed program's group a patch adds its links to.
std::optional<Text> PatchedProgramGroup(EngineContext& context, const Text& programs_folder) {
  const SetupSettings& s = context.settings;
  // FoundVersion is tried before OldProgramName, and the first group folder that exists is used.
  for (const Text* name : {&s.FoundVersion, &s.OldProgramName}) {
    if (name->empty()) continue;
    Text group = programs_folder + u"\\" + *name;
    if (context.files.FolderExistsU(group)) return group;
  }
  return std::nullopt;
}

}  // namespace

Text KeywordFolder(EngineContext& context, const LocationKeyword& keyword) {
  Text folder = ShellFolderAsUser(context, keyword.csidl);
  // The fallback is used only when the shell returns an empty folder.
  if (folder.empty()) folder = FallbackFolder(context, keyword.csidl);
  return definition::WithoutTrailingBackslash(folder);
}

Text ProgramGroupFolder(EngineContext& context, const Text& programs_folder, int same_keyword_links,
                        bool uninstaller_link) {
  const SetupSettings& s = context.settings;
  // For a patch, links go into the installed group, and the uninstaller link goes into its
  // "Installed Updates" subfolder. When no group is found, the Programs folder itself is used.
  if (IsPatchInstall(context)) {
    const auto group = PatchedProgramGroup(context, programs_folder);
    if (!group) return programs_folder;
    return uninstaller_link ? *group + u"\\Installed Updates" : *group;
  }
  // Zero or one Programs link goes straight into the Programs folder. Two or more go into a group
  // named NAME, with VERSION appended without a separator when several versions are allowed or an
  // upgrade leaves the old one: "Tool" with "2.1" gives "Tool2.1".
  if (same_keyword_links <= 1) return programs_folder;
  Text group = programs_folder + u"\\" + s.NAME;
  if (s.ALLOWMULTIPLEVERSIONS || s.UPGRADELEAVEOLD) group += s.VERSION;
  return group;
}

}  // namespace kvx::install::links
