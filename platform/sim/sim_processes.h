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
    WinError start_error = 0;
  };
  struct Start {
    bool shell_execute = false;  // ShellExecute (start) or CreateProcess (command_line)
    platform::ProcessStart start;
    Text command_line;
    WinError error = 0;
    uintptr_t token = 0;  // CreateProcessWithToken's token; 0 for the other starts
  };

  void AddProgram(TextView path, uint32_t exit_code, std::function<void()> effect = {});
  // Starting the added program fails with `code` from now on, as Windows
  // refuses a program file that is refused (5) or held open for writing (32).
  void RefuseStart(TextView path, WinError code);
  const std::vector<Start>& starts() const { return starts_; }

  WinError ShellExecute(const platform::ProcessStart& start,
                        platform::ProcessResult& result) override;
  WinError CreateProcess(TextView command_line, TextView folder, int show, bool wait,
                         platform::ProcessResult& result) override;

  // --- running programs (sim_process_tokens.cpp) ---
  // Without a set type: .bat and .cmd files are console programs, .com files
  // MS-DOS programs, scripted .exe programs Windows programs, others no program.
  void SetExeType(TextView path, uint32_t exe_type);
  // Processes count as medium integrity (0x2000) unless set otherwise.
  void SetIntegrityLevel(uint32_t process_id, uint32_t level);
  uint32_t GetExeType(TextView path) override;
  WinError CreateProcessWithToken(uintptr_t token, TextView command_line, TextView folder,
                                  bool hidden, bool wait, platform::ProcessResult& result) override;
  uint32_t GetIntegrityLevel(uint32_t process_id) override;

  // --- named mutexes (sim_process_mutex.cpp) ---
  WinError CreateNamedMutex(TextView name, uintptr_t& handle) override;
  void CloseNamedMutex(uintptr_t handle) override;
  bool NamedMutexExists(TextView name) override;

 private:
  const Program* FindProgram(TextView path) const;
  const Program* ProgramOfCommandLine(TextView command_line) const;
  WinError Run(const Program* program, bool wait, platform::ProcessResult& result);
  WinError Record(Start record, const Program* program, bool wait,
                  platform::ProcessResult& result);

  std::map<Text, Program> programs_;  // by upper-case path
  std::vector<Start> starts_;
  std::map<Text, uint32_t> exe_types_;          // by upper-case path
  std::map<uint32_t, uint32_t> integrity_levels_;  // by process id
  std::map<uintptr_t, Text> mutex_handles_;         // open handle -> upper-case name
  uintptr_t next_mutex_handle_ = 0x1000;
};

}  // namespace kvx::sim
