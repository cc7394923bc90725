#include "ui/hidden_keys.h"

#include "log/install_log.h"

namespace kvx::ui {
namespace {

using text::Text;

constexpr char16_t kRestorePointWindows8[] =
    u"An attempt will be made to create a System Restore point prior to install, but note that "
    u"it may not be created if one was previously created within the last 24 hours. This is 'by "
    u"design' functionality of Windows 8 and greater OS's.";
constexpr char16_t kRestorePoint[] =
    u"An attempt will be made to create a System Restore point prior to install.";
constexpr char16_t kNoRestorePoint[] = u"Your version of Windows does not support System Restore.";

bool AtLeast(const SystemFacts& system, uint32_t major, uint32_t minor) {
  return system.OsMajor > major || (system.OsMajor == major && system.OsMinor >= minor);
}

Text KeptLogMessage(const EngineContext& context) {
  const auto& s = context.settings;
  const Text patch = s.RunTimeType == u"Patch" ? u"-Patch" : u"";
  return u"The installation log file will be preserved and will be opened when the installer "
         u"closes. Upon a seemingly successful install, it will be located in the folder you "
         u"choose to install to as filename KVXLastInstallLog" +
         patch +
         u".txt. If install fails, you will find the log in either the temp folder, the folder "
         u"where Setup.exe is located, or the program folder, named as " +
         log::LogFileName(s.NAME) + u".";
}

void ShowInformation(EngineContext& context, text::TextView message) {
  namespace mb = platform::message_box;
  context.platform.ui.MessageBox(message, u"Information", mb::kOk | mb::kIconInformation);
}

}  // namespace

void TakeHiddenKey(EngineContext& context, int function_key) {
  if (function_key == 12) {
    context.log.keep_log = true;
    context.log.show_at_close = true;
    ShowInformation(context, KeptLogMessage(context));
  } else if (function_key == 11) {
    const auto& system = context.system;
    const bool supported = AtLeast(system, 5, 1);
    context.settings.ForceRestorePoint = supported;
    ShowInformation(context, !supported             ? kNoRestorePoint
                             : AtLeast(system, 6, 2) ? kRestorePointWindows8
                                                     : kRestorePoint);
  }
}

}  // namespace kvx::ui
