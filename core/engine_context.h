// One object per run: the settings and run state, the file layer, the install
// log and the platform services. Code receives what it needs from it.
#pragma once

#include <functional>
#include <vector>

#include "core/folders.h"
#include "core/installed_entry.h"
#include "core/run_temp_folder.h"
#include "core/setup_settings.h"
#include "core/system_facts.h"
#include "definition/block_records.h"
#include "definition/item_records.h"
#include "definition/section_table.h"
#include "fileio/file_layer.h"
#include "install/install_records.h"
#include "install/upgrade_state.h"
#include "log/install_log.h"
#include "platform/platform.h"
#include "ui/language.h"

namespace kvx::ui {
class MissingRequirementView;
class InstallingNoticeView;
class WizardView;
class SecondaryViews;
class SplashView;
class DisclaimerView;
class PatchView;
class CloseProcessView;
}

namespace kvx {

struct EngineContext {
  // Members are snake_case; the system's own names (InstalledEntries,
  // DefinitionLines, DefinitionEncoding, CurrentRegistryView) keep their spelling.
  explicit EngineContext(platform::Platform& services)
      : platform(services),
        files(services.files, services.system, services.ui),
        log(*this) {
    files.SetEventLogger([this](text::TextView message) { log.LogEvent(message); });
    files.SetClock(&services.clock);
  }
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  platform::Platform& platform;
  SetupSettings settings;
  Folders folders;
  SystemFacts system;
  AccountFacts account;
  text::Text language_name = u"English";
  ui::LanguageState language;
  install::InstallRecords records;
  // Add/Remove Programs entries the search for an installed version matched.
  std::vector<InstalledEntry> InstalledEntries;
  install::UpgradeState upgrade;
  std::vector<text::Text> DefinitionLines;
  definition::SectionBounds sections;
  definition::ItemLists items;
  definition::BlockLists blocks;
  fileio::TextEncoding DefinitionEncoding = fileio::TextEncoding::kAnsi;
  // The view registry statements and reads use; start-up switches it per step.
  platform::RegistryView CurrentRegistryView = platform::RegistryView::k32;
  fileio::FileLayer files;
  log::InstallLog log;

  // --- missing-requirement window (ui/missing_requirement_controller) ---
  // The real window once the user interface provides it; none: unattended handling.
  ui::MissingRequirementView* missing_requirement_window = nullptr;

  // --- install progress (install/progress) ---
  // Advances the wizard's progress indicator by one step; empty without a wizard.
  std::function<void()> advance_progress_view;
  uint64_t last_file_pump = 0;  // tick count of the file phase's last message pump

  // --- passive-mode installing notice (ui/installing_notice) ---
  // The real window once the user interface provides it; none: nothing is shown.
  ui::InstallingNoticeView* installing_notice_window = nullptr;
  bool installing_notice_shown = false;

  // --- the windows of interactive runs (ui/wizard_*, ui/notice, startup/splash) ---
  // The real windows once the user interface provides them; none: the
  // controllers run without a window (unattended runs, plain message boxes).
  ui::WizardView* wizard_window = nullptr;
  ui::SecondaryViews* secondary_windows = nullptr;
  ui::SplashView* splash_window = nullptr;
  ui::DisclaimerView* disclaimer_window = nullptr;
  ui::PatchView* patch_window = nullptr;
  ui::CloseProcessView* close_process_window = nullptr;  // frmCloseProcess

  // --- programs the run writes before it installs or starts them (core/run_temp_folder) ---
  RunTempState run_temp;
};

}  // namespace kvx
