// With UPGRADELEAVEOLDREGISTRY the old uninstaller leaves its registry
// statements alone and this version's uninstall processes them instead.
#include "install/upgrade_internal.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::install {
namespace {

// The old Add/Remove Programs entry: the old uninstaller removes it itself.
// Its line may name the view the entry was written in.
bool RemovesOldEntry(Text upper) {
  upper = text::ReplaceAll(text::ReplaceAll(upper, u"DELETEKEY:[64BIT]", u"DELETEKEY:"),
                           u"DELETEKEY:[32BIT]", u"DELETEKEY:");
  return text::Contains(upper,
                        u"DELETEKEY:HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\"
                        u"CURRENTVERSION\\UNINSTALL") ||
         text::Contains(upper,
                        u"DELETEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\"
                        u"CURRENTVERSION\\UNINSTALL");
}

std::vector<Text> OldRegistryLines(EngineContext& context, const Text& data_path) {
  std::vector<Text> taken;
  bool inside = false;
  for (const auto& line : upgrade::ReadLines(context, data_path)) {
    const Text upper = text::ToUpper(line);
    if (inside && text::Contains(upper, u"</REGISTRY>")) break;
    if (inside && !RemovesOldEntry(upper)) taken.push_back(line);
    inside = inside || text::Contains(upper, u"<REGISTRY>");
  }
  return taken;
}

}  // namespace

void TakeOverOldRegistryLines(EngineContext& context, const Text& data_path) {
  std::vector<Text> taken;
  try {
    taken = OldRegistryLines(context, data_path);
  } catch (const FileError& error) {
    context.log.LogCriticalError(error.number, error.description);
    context.log.CloseInstallLog();
    const Text message = ui::LangText(context, 37);
    context.settings.MessageText = message;
    if (context.settings.RunMode == RunMode::kVerySilent) {
      log::WriteReturnErrorFile(
          context, u"An error occurred while getting the old version's registry lines.", u"");
    } else {
      ShowMessage(context, message);
    }
    context.settings.ExitCode = ExitCode::kOldRegistryUnreadable;
    EndSetup(context);
  }
  auto& lines = context.records.OldVersionRegistryLines;
  lines.insert(lines.end(), taken.begin(), taken.end());
}

}  // namespace kvx::install
