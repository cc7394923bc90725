// The services one run of the engine uses. The entry point builds the real
// Windows set; tests build the simulated one.
#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/fonts.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/ui.h"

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
};

}  // namespace kvx::platform
