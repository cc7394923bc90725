// An installation whose uninstaller was deleted gets the engine's own copy
// back, so that it can still be removed or upgraded.
#include "install/installed_versions_internal.h"

namespace kvx::install::installed {
namespace {

constexpr int kUninstallerResource = 5;

Text FileNamePart(TextView path) {
  const size_t slash = path.find_last_of(u'\\');
  return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

}  // namespace

bool RepairUninstaller(EngineContext& context, const InstalledEntry& entry) {
  auto& files = context.files;
  if (files.FileExistsU(entry.uninstallerPath)) return true;
  std::vector<uint8_t> bytes;
  if (context.platform.system.LoadRcData(kUninstallerResource, bytes) == 0) {
    try {
      files.WriteBinaryFile(entry.folder + u"\\" + FileNamePart(entry.uninstallerPath), bytes);
    } catch (const FileError&) {
    }
  }
  return files.FileExistsU(entry.uninstallerPath);
}

}  // namespace kvx::install::installed
