// Starting and waiting for programs, and named mutexes.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::platform {

using text::Text;
using text::TextView;

namespace show_window {
constexpr int kHide = 0, kNormal = 1, kMinimized = 2;
}

struct ProcessStart {
  Text file;       // program path
  Text arguments;  // parameters, as given
  Text folder;     // working folder; empty for the current one
  int show = show_window::kNormal;
  bool elevate = false;  // verb "runas" instead of "open"
  bool wait = false;
};

struct ProcessResult {
  bool started = false;
  uint32_t exit_code = 0;  // valid after a wait
};

class Processes {
 public:
  virtual ~Processes() = default;
  // ShellExecuteExW with the given verb and show state; waits (pumping window
  // messages) when asked.
  virtual WinError ShellExecute(const ProcessStart& start, ProcessResult& result) = 0;
  // CreateProcessW with a full command line.
  virtual WinError CreateProcess(TextView command_line, TextView folder, int show, bool wait,
                                 ProcessResult& result) = 0;

  // --- running programs (install/run_program) ---
  // The defaults answer as a system without these services would.
  // SHGetFileInfoW with SHGFI_EXETYPE: low word "PE", "NE" or "MZ", high word the
  // Windows version a GUI program expects (0 for console programs and batch
  // files); 0 for anything that is not a program.
  virtual uint32_t GetExeType(TextView /*path*/) { return 0; }
  // CreateProcessWithTokenW with a primary token: no logon flags, the command
  // line as given, no environment block; waits (pumping window messages) when asked.
  virtual WinError CreateProcessWithToken(uintptr_t /*token*/, TextView /*command_line*/,
                                          TextView /*folder*/, bool /*hidden*/, bool /*wait*/,
                                          ProcessResult& result) {
    result = {};
    return win_error::kCallNotImplemented;
  }
  // The last sub-authority of the process token's integrity label
  // (0x2000 medium, 0x3000 high); 0 when the process or its token cannot be read.
  virtual uint32_t GetIntegrityLevel(uint32_t /*process_id*/) { return 0; }

  // --- named mutexes (uninstaller) ---
  // CreateMutexW, not owned initially: opens the mutex when another process
  // holds one of that name. The mutex lives while any handle to it is open.
  virtual WinError CreateNamedMutex(TextView /*name*/, uintptr_t& handle) {
    handle = 0;
    return win_error::kCallNotImplemented;
  }
  virtual void CloseNamedMutex(uintptr_t /*handle*/) {}
  // OpenMutexW with SYNCHRONIZE succeeds.
  virtual bool NamedMutexExists(TextView /*name*/) { return false; }
};

}  // namespace kvx::platform
