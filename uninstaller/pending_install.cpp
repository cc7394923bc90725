#include "uninstaller/pending_install.h"

#include "definition/resolve_folders.h"
#include "install/install_journal.h"
#include "platform/system.h"

namespace kvx::uninstaller {

bool InstallPending(EngineContext& context, text::TextView program_name) {
  context.settings.NAME = text::Text(program_name);
  context.folders.LocalAppDataFolder =
      definition::ShellFolder(context, platform::special_folder::kLocalAppData);
  for (const bool all_users : {false, true}) {
    if (install::InstallJournalPending(context, install::InstallJournalPath(context, all_users))) {
      return true;
    }
  }
  return false;
}

}  // namespace kvx::uninstaller
