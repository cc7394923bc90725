// "Change": the user picks another installation folder.
#include "core/run_end.h"
#include "startup/second_stage.h"
#include "ui/lang_text.h"
#include "ui/secondary_windows.h"
#include "ui/wizard_controller.h"

namespace kvx::ui {
namespace {

using text::Text;

// Language text number used when the warning is not shown in plain English.
constexpr int kUseDefaultFolder = 94;

constexpr char16_t kStandardUserWarning[] =
    u"Because you are not an Administrator user, it is highly suggested that you install to the "
    u"default folder.  If you choose a different folder, the installation may fail.";

// The folder the default installation folder was made in.
Text BaseFolder(const SetupSettings& s) {
  // The suffix DefaultInstallFolder builds from an empty base is cut off the end. Failing that,
  // the folder is cut at its last backslash, and a folder without one is returned whole.
  const Text& folder = s.DefaultInstallFolder;
  const Text suffix = startup::DefaultInstallFolder(s, u"");
  if (text::EndsWithNoCase(folder, suffix)) return folder.substr(0, folder.size() - suffix.size());
  const size_t slash = folder.rfind(u'\\');
  return slash == Text::npos ? folder : folder.substr(0, slash);
}

// A current-user install outside Program Files is best left where it is.
void WarnStandardUser(EngineContext& context) {
  const auto& folders = context.folders;
  // The warning shows only when InstallScope is 2 and the per-user base differs from Program
  // Files.
  if (context.account.InstallScope != 2 ||
      text::EqualsNoCase(folders.PerUserBaseFolder, folders.ProgramFilesFolder)) {
    return;
  }
  const bool plain_english =
      context.language.english_in_use && !context.account.AdminTreatedAsNonAdmin;
  ShowMessage(context, plain_english ? Text(kStandardUserWarning)
                                              : LangText(context, kUseDefaultFolder));
}

}  // namespace

void WizardController::OnChangeFolder() {
  // Only the welcome screen with its change link visible accepts a change.
  if (WhichScreen != WizardScreen::kWelcome || !page_.change_link_visible) return;
  const auto& s = context_.settings;
  if (!s.MSGONFOLDERCHANGE.empty()) ShowMessage(context_, s.MSGONFOLDERCHANGE);
  WarnStandardUser(context_);
  const auto chosen = ChooseFolder(context_, BaseFolder(s));
  // A cancelled chooser leaves the folder and its confirmation as they were.
  if (!chosen) return;
  const Text folder = text::Trim(*chosen);
  bool confirmed = false;
  // A blank choice falls back to the default folder, unconfirmed.
  if (folder.empty()) {
    RealCaption = s.DefaultInstallFolder;
  } else {
    // The user is asked only in an interactive run, for a folder that does not exist and is not
    // the default. Declining keeps the earlier folder, and the answer is carried into the install
    // request as folder_confirmed_.
    const bool asks = s.RunMode == RunMode::kInteractive && !context_.files.FolderExistsU(folder) &&
                      !text::EqualsNoCase(folder, s.DefaultInstallFolder);
    if (asks && !ConfirmCreateFolder(folder)) return;
    confirmed = asks;
    RealCaption = folder;
  }
  folder_confirmed_ = confirmed;
  page_.install_path = RealCaption;
  Render();
}

}  // namespace kvx::ui
