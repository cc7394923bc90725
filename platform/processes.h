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
};

}  // namespace kvx::platform
