// A whole simulated Windows for one test: every platform service, wired into
// the Platform bundle the engine takes, with the standard folders and keys of
// a fresh Windows 10 installation. 64-bit Windows unless asked otherwise.
#pragma once

#include "platform/platform.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_data_protection.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_fonts.h"
#include "platform/sim/sim_media.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_registry.h"
#include "platform/sim/sim_security.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/sim_system.h"
#include "platform/sim/sim_task_scheduler.h"
#include "platform/sim/sim_ui.h"

namespace kvx::sim {

class SimWindows {
 public:
  explicit SimWindows(bool windows_64 = true);
  SimWindows(const SimWindows&) = delete;
  SimWindows& operator=(const SimWindows&) = delete;

  platform::Platform& platform() { return platform_; }

  SimFileSystem files;
  SimRegistry registry;
  SimSystem system;
  SimProcesses processes;
  SimShell shell;
  SimUi ui;
  SimClock clock;
  SimFonts fonts;
  SimSecurity security;
  SimMedia media;
  SimTaskScheduler tasks;
  SimDataProtection protection;

 private:
  void CreateStandardFolders();
  void CreateStandardKeys();

  platform::Platform platform_;
};

}  // namespace kvx::sim
