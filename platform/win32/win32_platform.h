// The real Windows services of one run, owned together.
#pragma once

#include "platform/platform.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_data_protection.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_media.h"
#include "platform/win32/win32_processes.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_security.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_task_scheduler.h"
#include "platform/win32/win32_ui.h"
#include "platform/win32/win32_web.h"

namespace kvx::win32 {

// Owns one instance of each Windows service and a platform::Platform that points at them. Members
// are built in declaration order, so every service exists before platform_, which takes the first
// seven by reference; the other six are attached by pointer in the constructor. Copying is deleted
// because a copy's platform_ would point into the original.
class Win32Windows {
 public:
  Win32Windows() {
    platform_.fonts = &fonts_;
    platform_.security = &security_;
    platform_.web = &web_;
    platform_.media = &media_;
    platform_.tasks = &tasks_;
    platform_.protection = &protection_;
  }
  Win32Windows(const Win32Windows&) = delete;
  Win32Windows& operator=(const Win32Windows&) = delete;

  platform::Platform& platform() { return platform_; }
  Win32System& system() { return system_; }

 private:
  Win32FileSystem files_;
  Win32Registry registry_;
  Win32System system_;
  Win32Processes processes_;
  Win32Shell shell_;
  Win32Ui ui_;
  Win32Clock clock_;
  Win32Fonts fonts_;
  Win32Security security_;
  Win32Web web_;
  Win32Media media_;
  Win32TaskScheduler tasks_;
  Win32DataProtection protection_;
  // Must stay declared last, because it refers to the members above it.
  platform::Platform platform_{files_, registry_, system_, processes_, shell_, ui_, clock_};
};

}  // namespace kvx::win32
