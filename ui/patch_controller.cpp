// Loading the patch window: is the patch already installed, is there a
// program to patch, and the texts for each case.
#include "ui/patch_controller.h"
#include "core/run_decisions.h"

#include "install/add_remove_entry.h"
#include "install/patch_record.h"
#include "install/registry_view_scope.h"
#include "install/uninstall_data.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "ui/hidden_keys.h"
#include "ui/lang_text.h"
#include "ui/splash_view.h"

namespace kvx::ui {
namespace {

using text::Text;

enum TextNumber {
  kAlreadyInstalled = 54,
  kNothingToPatch = 55,
  kRemovable = 56,
  kNotRemovable = 57,
  kClickToUpdate = 58,
  kDescriptionTitle = 60,
  kApplyUpdate = 61,
  kClose = 62,
};

bool Unattended(const EngineContext& context) {
  return context.settings.RunMode != RunMode::kInteractive;
}

// Unattended runs show nothing; very silent ones leave the reason for the
// program that started them.
[[noreturn]] void EndUnattended(EngineContext& context, int text_number, text::TextView reason,
                                ExitCode code) {
  auto& s = context.settings;
  s.MessageText = LangText(context, text_number);
  if (s.RunMode == RunMode::kVerySilent) log::WriteReturnErrorFile(context, reason, s.MessageText);
  s.ExitCode = code;
  EndSetup(context);
}

}  // namespace

bool IsPatchInstalled(EngineContext& context) {
  const Text key = install::AddRemoveKey(context);
  {
    // The patch's own entry is written in the install's view.
    install::RegistryViewScope view(context, install::InstallViewIs64(context));
    using platform::RegistryRoot;
    if (context.account.InstallScope == 1 &&
        install::RegistryKeyExists(context, RegistryRoot::kLocalMachine, key)) {
      return true;
    }
    if (install::RegistryKeyExists(context, RegistryRoot::kCurrentUser, key)) return true;
  }
  const auto& s = context.settings;
  if (!s.PATCH5XFORMATFLAG || s.FoundVersion.empty()) return false;
  return install::IsPatchRecorded(context, s.OldFolder + u"\\" + install::kPatchRecordName,
                                  text::Trim(install::NameWithVersion(context)));
}

PatchController::PatchController(EngineContext& context, PatchView* view)
    : context_(context), view_(view) {}

void PatchController::Load() {
  const auto& s = context_.settings;
  page_.caption = install::NameWithVersion(context_);
  page_.description_title = LangText(context_, kDescriptionTitle);
  page_.next_text = LangText(context_, kApplyUpdate);
  page_.cancel_text = LangText(context_, kClose);
  LoadFonts();
  if (IsPatchInstalled(context_)) {
    if (Unattended(context_)) {
      EndUnattended(context_, kAlreadyInstalled,
                    u"This update patch appears to already be installed.",
                    ExitCode::kPatchAlreadyInstalled);
    }
    ShowOnlyReason(kAlreadyInstalled);
    page_.description_title_underlined = false;
  } else if (s.FoundVersion.empty()) {
    if (Unattended(context_)) {
      EndUnattended(context_, kNothingToPatch, u"No version to patch was found.",
                    ExitCode::kNothingToPatch);
    }
    ShowOnlyReason(kNothingToPatch);
  } else if (!s.PATCHINFO.empty()) {
    page_.info = s.PATCHINFO;
    page_.instructions = InstructionText();
  } else {
    page_.description_title_visible = false;
    page_.info = InstructionText();
    page_.instructions.clear();
  }
  Render();
}

void PatchController::LoadFonts() {
  const LanguageState& language = context_.language;
  const auto font = [&](int points, bool bold) {
    return ApplyLanguageFont(context_, points, 0, bold, LanguageFontName(language),
                             language.char_set);
  };
  page_.title_font = font(14, true);
  page_.label_font = font(10, false);
  page_.button_font = font(10, false);
}

// The reason stands in the description title's place; nothing can be applied.
void PatchController::ShowOnlyReason(int text_number) {
  page_.description_title = LangText(context_, text_number);
  page_.info_visible = page_.instructions_visible = page_.next_visible = false;
}

Text PatchController::InstructionText() const {
  const auto& s = context_.settings;
  const int removal = UninstallerName(s).empty() ? kNotRemovable : kRemovable;
  return LangText(context_, removal) + u" " +
         text::ReplaceAll(LangText(context_, kClickToUpdate), u"%1", s.FoundVersion);
}

void PatchController::OnActivate() {
  if (activated_) return;
  activated_ = true;
  if (context_.splash_window) context_.splash_window->Close();
}

void PatchController::OnHiddenKey(int function_key) { TakeHiddenKey(context_, function_key); }

void PatchController::Render() {
  if (view_) view_->Render(page_);
}

}  // namespace kvx::ui
