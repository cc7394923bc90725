// Entry point of Setup.exe.
#include "platform/win32/windows_api.h"

#include "core/engine_context.h"
#include "platform/win32/system_library.h"
#include "platform/win32/win32_platform.h"
#include "startup/engine_run.h"
#include "ui/win32/disclaimer_window.h"
#include "ui/win32/installing_notice_window.h"
#include "ui/win32/missing_requirement_window.h"
#include "ui/win32/patch_window.h"
#include "ui/win32/secondary_windows_win32.h"
#include "ui/win32/splash_window.h"
#include "ui/win32/wizard_window.h"

namespace {

// text::SetUpperCaser takes plain functions; they reach the run's system service here.
kvx::win32::Win32System* case_mapper = nullptr;

kvx::text::Text UpperCase(kvx::text::TextView text) { return case_mapper->UpperCase(text); }
kvx::text::Text LowerCase(kvx::text::TextView text) { return case_mapper->LowerCase(text); }

UINT RunSetup() {
  kvx::win32::Win32Windows windows;
  case_mapper = &windows.system();
  kvx::text::SetUpperCaser(UpperCase, LowerCase);
  kvx::EngineContext context(windows.platform());
  kvx::ui::win32::InstallingNoticeWindow installing_notice(context);
  context.InstallingNoticeWindow = &installing_notice;
  kvx::ui::win32::WizardWindow wizard;
  context.WizardWindow = &wizard;
  kvx::ui::win32::SecondaryWindowsWin32 secondary_windows;
  context.SecondaryWindows = &secondary_windows;
  kvx::ui::win32::MissingRequirementWindow missing_requirement(context);
  context.MissingRequirementWindow = &missing_requirement;
  kvx::ui::win32::DisclaimerWindow disclaimer;
  context.DisclaimerWindow = &disclaimer;
  kvx::ui::win32::PatchWindow patch;
  context.PatchWindow = &patch;
  kvx::ui::win32::SplashWindow splash;
  context.SplashWindow = &splash;
  return static_cast<UINT>(kvx::startup::RunEngine(context));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything can load a DLL: never from the program's folder or the
  // current directory.
  kvx::win32::RestrictDllSearchToSystem();
  UINT code = static_cast<UINT>(kvx::ExitCode::kLaunchError);
  try {
    code = RunSetup();
  } catch (const kvx::SetupEnded& ended) {
    code = static_cast<UINT>(ended.code);
  } catch (...) {
  }
  ExitProcess(code);
}
