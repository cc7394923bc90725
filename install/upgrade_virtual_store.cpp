// Files a program without a manifest wrote into its Program Files folder may
// have landed in the user's VirtualStore copy of that folder instead; the
// upgrade carries those copies, which are the ones the user worked with.
#include "checks/impersonation.h"
#include "definition/resolve_folders.h"
#include "install/install_sequence_internal.h"
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

constexpr int kFirstVirtualStoreMajor = 6;

// The user's own local application data, read in the user's identity.
Text UserLocalAppData(EngineContext& context) {
  const bool start = checks::ImpersonationWanted(context) && !checks::Impersonating(context);
  if (start) checks::StartImpersonation(context);
  Text folder = definition::WithoutTrailingBackslash(
      definition::ShellFolder(context, platform::special_folder::kLocalAppData));
  if (start && checks::Impersonating(context)) checks::EndImpersonation(context);
  return folder;
}

// "...\VirtualStore\Program Files (x86)\Tool" for "C:\Program Files (x86)\Tool";
// empty when the folder is not below a Program Files folder.
Text VirtualStoreCopyOf(EngineContext& context, const Text& folder) {
  if (folder.size() < 4 || folder[1] != u':' || folder[2] != u'\\') return Text();
  const size_t end = folder.find(u'\\', 3);
  if (end == Text::npos) return Text();
  const Text root = folder.substr(3, end - 3);
  if (!text::EqualsNoCase(root, u"Program Files") &&
      !text::EqualsNoCase(root, u"Program Files (x86)")) {
    return Text();
  }
  return UserLocalAppData(context) + u"\\VirtualStore\\" + folder.substr(3);
}

bool ExistsInCopy(EngineContext& context, const Text& path) {
  const Text plain = WithoutRecursive(path);
  if (text::Contains(LastComponentOf(plain), u"*.")) {
    return context.files.FolderExistsU(FolderOf(plain));
  }
  return context.files.FileExistsU(plain);
}

}  // namespace

}  // namespace kvx::install::upgrade

namespace kvx::install::sequence {

void CompleteUpgradePathsFromVirtualStore(EngineContext& context) {
  using namespace upgrade;
  const Text& old_folder = context.settings.OldFolder;
  if (context.system.OsMajor < kFirstVirtualStoreMajor || old_folder.empty()) return;
  const Text copy = VirtualStoreCopyOf(context, old_folder);
  if (copy.empty() || !context.files.FolderExistsU(copy)) return;
  for (auto& item : context.items.upgrade_files) {
    if (!text::StartsWithNoCase(item.source, old_folder + u"\\")) continue;
    const Text in_copy = copy + item.source.substr(old_folder.size());
    if (ExistsInCopy(context, in_copy)) item.source = in_copy;
  }
}

}  // namespace kvx::install::sequence
