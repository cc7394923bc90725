// The services one run of the engine uses. The entry point builds the real
// Windows set; tests build the simulated one.
#pragma once

#include "platform/clock.h"
#include "platform/data_protection.h"
#include "platform/file_system.h"
#include "platform/fonts.h"
#include "platform/media.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/task_scheduler.h"
#include "platform/ui.h"
#include "platform/web.h"

namespace kvx::platform {

struct Platform {
  FileSystem& files;
  Registry& registry;
  System& system;
  Processes& processes;
  Shell& shell;
  Ui& ui;
  Clock& clock;
  // Font lookup for the language support; without it every font counts as installed.
  Fonts* fonts = nullptr;
  // Network state and browser lookup; without it the computer counts as offline.
  Web* web = nullptr;
  // Account facts and impersonation; without it the run counts as an administrator's.
  Security* security = nullptr;
  // Sound playing; without it the start-up audio stays silent.
  Media* media = nullptr;
  // The Task Scheduler 2.0 service; without it the scheduler counts as unavailable.
  TaskScheduler* tasks = nullptr;
  // Secrets sealed for this computer; without it none can be kept.
  DataProtection* protection = nullptr;
};

}  // namespace kvx::platform
