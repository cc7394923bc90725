// The helper files a run may leave in the temp folders.
#include "core/engine_context.h"
#include "core/run_temp_folder.h"
#include "log/install_log.h"
#include "log/log_path.h"

namespace kvx::log {

void DeleteRunTempFiles(EngineContext& context) {
  const Text& temp = context.folders.TempFolder;
  fileio::FileLayer& files = context.files;
  if (!temp.empty()) {
    for (TextView name : {u"KVXTICA5.GIF", u"KVXAnimSupport.exe", u"KVXTEMP.GIF",
                          u"KVX-SetACL.exe", u"kvxun-if.dat", u"kvxun-cf.dat",
                          u"kvxiuinterproc.dat"}) {
      files.DeleteQuietly(InFolder(temp, name));
    }
  }
  // The update module and the uninstaller's copy live in the run's own folder.
  RemoveRunTempFolder(context);
  Text user_temp = text::Trim(context.settings.UserTempFolder);
  if (!user_temp.empty()) files.DeleteQuietly(InFolder(user_temp, u"KVX-SetACL.exe"));
}

}  // namespace kvx::log
