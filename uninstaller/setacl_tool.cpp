/*
 * Writes the permissions tool, loaded from the program's resource data, into a folder the engine
 * names; any failed check, load or write gives kFailed, success kComplete.
 */
#include "uninstaller/setacl_tool.h"

#include "uninstaller/uninstall_data.h"

namespace kvx::uninstaller {

UninstallExit WriteSetAclTool(EngineContext& context, text::TextView folder) {
  auto& fs = context.platform.files;
  uint32_t attributes = 0;
  // A reparse point is refused so the write cannot be redirected through a link.
  if (!IsFullPath(folder) || fs.GetAttributes(folder, attributes) != 0 ||
      !(attributes & platform::file_attribute::kDirectory) ||
      (attributes & platform::file_attribute::kReparsePoint)) {
    return UninstallExit::kFailed;
  }
  std::vector<uint8_t> bytes;
  if (context.platform.system.LoadRcData(kSetAclResource, bytes) != 0 || bytes.empty())
    return UninstallExit::kFailed;
  try {
    context.files.WriteBinaryFile(text::Text(folder) + u"\\" + kSetAclName, bytes);
  } catch (const FileError&) {
    return UninstallExit::kFailed;
  }
  return UninstallExit::kComplete;
}

}  // namespace kvx::uninstaller
