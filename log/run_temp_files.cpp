// The helper files a run may leave in the temp folders.
#include "core/engine_context.h"
#include "core/run_decisions.h"
#include "log/install_log.h"
#include "log/log_path.h"

namespace kvx::log {

namespace {

void DeleteQuietly(fileio::FileLayer& files, const Text& path) {
  try {
    files.Kill(path);
  } catch (const FileError&) {
  }
}

}  // namespace

void DeleteRunTempFiles(EngineContext& context) {
  const Text& temp = context.folders.TempFolder;
  fileio::FileLayer& files = context.files;
  if (!temp.empty()) {
    for (TextView name : {u"KVXTICA5.GIF", u"KVXAnimSupport.exe", u"KVXIU.EXE", u"KVXTEMP.GIF",
                          u"KVX-SetACL.exe", u"kvxun-if.dat", u"kvxun-cf.dat",
                          u"kvxiuinterproc.dat"}) {
      DeleteQuietly(files, InFolder(temp, name));
    }
    const Text& uninstaller = UninstallerName(context.settings);
    if (!uninstaller.empty()) DeleteQuietly(files, InFolder(temp, u"S-" + uninstaller));
  }
  Text user_temp = text::Trim(context.settings.UserTempFolder);
  if (!user_temp.empty()) DeleteQuietly(files, InFolder(user_temp, u"KVX-SetACL.exe"));
}

}  // namespace kvx::log
