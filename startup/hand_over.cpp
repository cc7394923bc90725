#include "startup/hand_over.h"

#include "core/switches.h"
#include "install/open_for_user.h"
#include "core/run_end.h"
#include "ui/install_start.h"
#include "ui/lang_text.h"
#include "ui/patch_controller.h"
#include "ui/splash_view.h"
#include "ui/wizard_controller.h"

namespace kvx::startup {
namespace {

void ResolveRunTimeType(EngineContext& context) {
  auto& s = context.settings;
  const bool found = !s.FoundVersion.empty();
  if (s.RunTimeType == u"ApplicationWithUpgradeSupport") {
    s.RunTimeType = found ? u"Patch" : u"Application";
  } else if (s.RunTimeType == u"UpgradeOnly") {
    if (!found) {
      FatalEnd(context, ui::LangText(context, 52),
               u"Error: No previous installation could be found to upgrade. This installation is "
               u"an upgrade for prior versions and no such version could be found.",
               ExitCode::kNoVersionToUpgrade);
    }
    s.RunTimeType = u"Patch";
  }
}

[[noreturn]] void RunDiagnosticMode(EngineContext& context) {
  auto& log = context.log;
  log.CreateInstallLog();
  log.WriteInstallLogHeader(false);
  log.CloseInstallLog();
  const auto notepad = context.folders.SystemFolder + u"\\notepad.exe";
  if (context.files.FileExistsU(notepad)) {
    platform::ProcessStart start;
    start.file = notepad;
    start.arguments = log.path();
    install::OpenForUser(context, start);
  }
  context.settings.ExitCode = ExitCode::kSuccess;
  EndSetup(context);
}

// The wizard's last Next as unattended runs take it: the wizard is loaded
// without a window, so the folder it offers is the chosen one: the found
// version's own folder when the upgrade must stay there, else the default.
void RunUnattendedNext(EngineContext& context) {
  const auto& s = context.settings;
  ui::InstallStartRequest request;
  request.folder = !s.FoundVersion.empty() && s.UPGRADEFOLDERMODE == 3 ? s.OldFolder
                                                                        : s.DefaultInstallFolder;
  ui::StartInstalling(context, request, nullptr);
}

bool ShowsWizard(const EngineContext& context) {
  const auto& style = context.settings.WizardStyle;
  return context.wizard_window && (style == u"WIZARD1" || style == u"WIZARD2" || style == u"WIZARD3");
}

// The wizard's events end the run; its loop returns only when the window
// closed without one.
void RunWizard(EngineContext& context) {
  ui::WizardController wizard(context, context.wizard_window);
  context.settings.FormLoaded = true;
  wizard.Load();
  context.wizard_window->Show();
  context.wizard_window->Run(wizard);
}

// A declared patch: interactive runs show the patch window, whose events end
// the run; unattended runs take its Next action at once.
void RunPatch(EngineContext& context) {
  auto& s = context.settings;
  s.FormLoaded = s.RunMode != RunMode::kInteractive;
  if (s.FormLoaded) {
    if (context.splash_window) context.splash_window->Close();
    ui::PatchController patch(context, nullptr);
    patch.Load();
    patch.OnNext();
  } else if (context.patch_window) {
    ui::PatchController patch(context, context.patch_window);
    s.FormLoaded = true;
    patch.Load();
    context.patch_window->Show();
    context.patch_window->Run(patch);
  }
}

}  // namespace

// Interactive runs show the wizard or the patch window; unattended runs
// install and end.
void HandOver(EngineContext& context) {
  auto& s = context.settings;
  if (s.RunTimeType == u"Patch") {
    RunPatch(context);
    EndSetup(context);
  }
  ResolveRunTimeType(context);
  if (IsDiagnosticMode(s.CommandArgs)) RunDiagnosticMode(context);
  s.FormLoaded = s.RunMode != RunMode::kInteractive;
  if (s.FormLoaded) {
    RunUnattendedNext(context);
  } else if (ShowsWizard(context)) {
    RunWizard(context);
  }
  EndSetup(context);
}

}  // namespace kvx::startup
