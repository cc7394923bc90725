#include "definition/non_admin_check.h"

#include <set>

#include "checks/impersonation.h"
#include "definition/resolve_folders.h"
#include "install/links.h"
#include "install/registry_access.h"

namespace kvx::definition {
namespace {

using text::Text;
using text::TextView;

constexpr int kSubfolderAndFile = 3;

bool Writable(EngineContext& context, TextView folder) {
  return context.files.FolderWriteTest(folder, kSubfolderAndFile);
}

// The user's own local application data, read in the user's identity.
Text UserLocalAppData(EngineContext& context) {
  const bool start = checks::ImpersonationWanted(context) && !checks::Impersonating(context);
  if (start) checks::StartImpersonation(context);
  Text folder = WithoutTrailingBackslash(
      ShellFolder(context, platform::special_folder::kLocalAppData));
  if (start && checks::Impersonating(context)) checks::EndImpersonation(context);
  return folder;
}

Text PerUserBaseFolder(EngineContext& context) {
  const Text& program_files = context.folders.ProgramFilesFolder;
  if (!program_files.empty() && Writable(context, program_files)) return program_files;
  return UserLocalAppData(context);
}

bool InsideFolder(TextView path, TextView folder) {
  if (folder.empty() || !text::StartsWithNoCase(path, folder)) return false;
  return path.size() == folder.size() || path[folder.size()] == u'\\';
}

bool TargetsWritable(EngineContext& context) {
  const auto& s = context.settings;
  std::set<Text> tested;  // each folder once: a write test touches the disk
  for (const auto& item : context.items.install_items) {
    const Text target = text::Trim(item.target_path);
    if (target.empty() || text::ContainsNoCase(target, u"<PROGRAMFOLDER>")) continue;
    if (s.FONTNONADMIN && InsideFolder(target, context.folders.FontsFolder)) continue;
    const size_t last = target.rfind(u'\\');
    const Text folder = last == text::npos ? Text() : target.substr(0, last);
    const Text key = text::ToUpper(folder);
    if (tested.count(key) != 0) continue;
    if (!Writable(context, folder)) return false;
    tested.insert(key);
  }
  return true;
}

bool RegistryWithinUser(const EngineContext& context) {
  const auto& r = context.items.registry;
  for (const auto* list : {&r.delete_values, &r.delete_keys, &r.create_keys, &r.set_values}) {
    for (const auto& statement : *list) {
      if (install::SplitRegistryRoot(statement.key_path).root !=
          platform::RegistryRoot::kCurrentUser) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool NonAdminInstallCheck(EngineContext& context) {
  auto& f = context.folders;
  const auto& s = context.settings;
  if (f.AdminFoldersUsed) return false;
  f.PerUserBaseFolder = PerUserBaseFolder(context);
  if (f.PerUserBaseFolder.empty()) return false;
  if (!s.FoundVersion.empty() && !Writable(context, s.OldFolder)) return false;
  if (!s.NABYPASSCHECKS && (!TargetsWritable(context) || !RegistryWithinUser(context))) {
    return false;
  }
  // A standard user cannot write the all-users shortcut folders.
  install::SwitchLinkScope(context, install::LinkScopeSwitch::kToCurrentUser);
  return true;
}

}  // namespace kvx::definition
