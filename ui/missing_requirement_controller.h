// The missing-requirement window's logic: which texts and buttons it shows
// for a failed prerequisite and what each button does. The window returns
// only when the component is now present; every other outcome ends the run
// (17 cancelled or page opened, 18 still missing, 19 installer not started).
#pragma once

#include "checks/missing_requirement.h"
#include "core/engine_context.h"
#include "ui/missing_requirement_view.h"

namespace kvx::ui {

class MissingRequirementController {
 public:
  MissingRequirementController(EngineContext& context, checks::MissingRequirement data,
                               MissingRequirementView* view);

  const MissingRequirementScreen& screen() const { return screen_; }
  int action() const { return data_.action; }

  // Shows the window and handles buttons until the component is present.
  // Without a view the install button is used for downloads and included
  // installers, and Cancel for a web page.
  void Run();
  // True when the component is now present (the window closes); otherwise
  // the run has ended.
  bool Press(MissingRequirementButton button);

 private:
  void Load();
  void LoadWebPage();
  void LoadInstall();
  bool ElevatedAdministrator() const;
  [[noreturn]] void Cancel(bool keep_exit_code);
  [[noreturn]] void OpenPageAndEnd();
  void OpenPage(const text::Text& page);
  bool RunIncluded();
  bool RunDownload();
  bool Recheck();
  [[noreturn]] void InstallDidNotSucceed();
  void Tell(text::TextView message, text::TextView reason);
  text::Text NotInstalledLine() const;
  void LogFailure();

  EngineContext& context_;
  checks::MissingRequirement data_;
  MissingRequirementView* view_;
  MissingRequirementScreen screen_;
  bool module_exists_ = false;
};

// Shows the window for `data` (the context's view in interactive runs).
void ShowMissingRequirement(EngineContext& context, const checks::MissingRequirement& data);

}  // namespace kvx::ui
