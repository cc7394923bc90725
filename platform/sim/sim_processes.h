// Program starts against a script: known programs end with a set exit code
// after running their effect; anything else fails as a missing file.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/processes.h"

namespace kvx::sim {

using platform::WinError;
using text::Text;
using text::TextView;

class SimProcesses : public platform::Processes {
 public:
  struct Program {
    uint32_t exit_code = 0;
    std::function<void()> effect;  // runs at start, e.g. writes files into the sim
  };
  struct Start {
    bool shell_execute = false;  // ShellExecute (start) or CreateProcess (command_line)
    platform::ProcessStart start;
    Text command_line;
    WinError error = 0;
  };

  void AddProgram(TextView path, uint32_t exit_code, std::function<void()> effect = {});
  const std::vector<Start>& starts() const { return starts_; }

  WinError ShellExecute(const platform::ProcessStart& start,
                        platform::ProcessResult& result) override;
  WinError CreateProcess(TextView command_line, TextView folder, int show, bool wait,
                         platform::ProcessResult& result) override;

 private:
  const Program* FindProgram(TextView path) const;
  const Program* ProgramOfCommandLine(TextView command_line) const;
  WinError Run(const Program* program, bool wait, platform::ProcessResult& result);

  std::map<Text, Program> programs_;  // by upper-case path
  std::vector<Start> starts_;
};

}  // namespace kvx::sim
