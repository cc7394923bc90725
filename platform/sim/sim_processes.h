// Program starts against a script: a program starts from its file in the
// simulated file system, as Windows maps it, and then behaves as the test
// scripted it: its effect runs and, waited for, it ends with its exit code.
// Started without waiting it runs until the test ends it, and its file cannot
// be written or deleted meanwhile. A file without a script fails as missing.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/processes.h"
#include "platform/sim/sim_file_system.h"

namespace kvx::sim {

class SimSecurity;

// The Restart Manager as a test scripts it. Applications count as affected
// when a registered file is their running image or a file the test says they
// hold; a shutdown ends them as a user's program ends when asked to.
struct SimRestartManager {
  bool available = true;  // rstrtmgr.dll present
  WinError start_error = 0;
  WinError register_error = 0;
  WinError shutdown_error = 0;  // e.g. 350: nothing was shut down
  uint32_t reboot_reasons = 0;  // RM_REBOOT_REASON bits beyond those the sim derives
  // An application that holds `file` open (not as its image).
  struct Holder {
    Text file;
    platform::RmApplication application;
  };
  std::vector<Holder> holders;
  // What the engine did: the number of files per RmRegisterResources call,
  // the sessions started and ended, the shutdowns with their force flag.
  std::vector<size_t> registered_counts;
  std::vector<Text> registered_files;
  int sessions_started = 0, sessions_ended = 0;
  std::vector<bool> shutdowns;
  bool session_open = false;
};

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

  // What the program at `path` does when started. Its file is the test's to
  // place, or the engine's: a start finds it through the file system.
  void AddProgram(TextView path, uint32_t exit_code, std::function<void()> effect = {});
  // The same for a program known by its file name wherever its file is, for
  // a program the code under test writes into a folder it names itself.
  void AddProgramNamed(TextView file_name, uint32_t exit_code, std::function<void()> effect = {});
  // Starting the added program fails with `code` from now on, as Windows
  // refuses a program file that is refused (5) or held open for writing (32).
  void RefuseStart(TextView path, WinError code);
  const std::vector<Start>& starts() const { return starts_; }
  void AttachFileSystem(SimFileSystem* files) { files_ = files; }

  // --- running programs ---
  struct RunningProgram {
    uint32_t process_id = 0;
    Text path;  // as started
    SimFileSystem::ImageId image = 0;
    uint32_t session = 1;
    // Windows refuses to open it for termination (a protected process).
    bool protected_process = false;
    bool critical = false;
  };
  // A program that was already running before the test: its file must exist.
  // Returns its process ID.
  uint32_t DeclareRunning(TextView path, uint32_t session = 1, bool protected_process = false);
  // Ends every running program started from `path` (as it was started).
  void EndProgram(TextView path);
  const std::vector<RunningProgram>& running() const { return running_; }

  WinError ShellExecute(const platform::ProcessStart& start,
                        platform::ProcessResult& result) override;
  WinError CreateProcess(TextView command_line, TextView folder, int show, bool wait,
                         platform::ProcessResult& result) override;

  // --- running programs (sim_process_tokens.cpp) ---
  // Without a set type: .bat and .cmd files are console programs, .com files
  // MS-DOS programs, scripted .exe programs Windows programs, others no program.
  void SetExeType(TextView path, uint32_t exe_type);
  // Processes count as medium integrity (0x2000) unless set otherwise; the
  // engine itself is high (0x3000) when SimSecurity's engine account is an
  // elevated administrator.
  void SetIntegrityLevel(uint32_t process_id, uint32_t level);
  uint32_t GetExeType(TextView path) override;
  WinError CreateProcessWithToken(uintptr_t token, TextView command_line, TextView folder,
                                  bool hidden, bool wait, platform::ProcessResult& result) override;
  uint32_t GetIntegrityLevel(uint32_t process_id) override;

  // --- process lists and termination (sim_process_list.cpp) ---
  // The listing shows the engine itself, the processes of the accounts
  // (SimSecurity's list, with their images in the Windows folders) and the
  // running programs. Terminating a running program ends it and releases its
  // image; processes of another session and protected ones refuse (5).
  void AttachSecurity(SimSecurity* security) { security_ = security; }
  void SetEngineImageProbe(std::function<Text()> probe) { engine_image_ = std::move(probe); }
  uint32_t engine_process_id = 3000;
  uint32_t engine_parent_id = 400;  // explorer.exe of the default accounts
  bool debug_privilege() const { return debug_privilege_; }
  bool debug_privilege_held = true;  // the token holds SeDebugPrivilege (administrators)
  bool engine_terminated = false;    // the engine ended itself (never expected)
  std::vector<uint32_t> terminations;  // IDs asked to end, in order
  WinError ListProcessesByModule(std::vector<platform::ListedProcess>& processes) override;
  WinError ListProcessesBySnapshot(platform::SnapshotImages images,
                                   std::vector<platform::ListedProcess>& processes) override;
  uint32_t CurrentProcessId() override { return engine_process_id; }
  uint32_t ParentProcessId() override { return engine_parent_id; }
  bool SetDebugPrivilege(bool enable) override;
  WinError TerminateProcessById(uint32_t process_id, uint32_t exit_code) override;

  // --- the Restart Manager (sim_restart_manager.cpp) ---
  SimRestartManager restart_manager;
  WinError RmStartSession(uint32_t& session, Text& key) override;
  WinError RmRegisterFiles(uint32_t session, const std::vector<Text>& files) override;
  WinError RmGetList(uint32_t session, uint32_t room, uint32_t& needed,
                     std::vector<platform::RmApplication>& applications,
                     uint32_t& reasons) override;
  WinError RmShutdown(uint32_t session, bool force) override;
  WinError RmEndSession(uint32_t session) override;

  // --- named mutexes (sim_process_mutex.cpp) ---
  WinError CreateNamedMutex(TextView name, uintptr_t& handle) override;
  void CloseNamedMutex(uintptr_t handle) override;
  bool NamedMutexExists(TextView name) override;
  WinError TryOwnNamedMutex(TextView name, uintptr_t& handle) override;
  // Another process (another engine, say) owns the mutex of that name until
  // the test releases it; an account this one may not open it as refuses (5).
  void OwnMutexElsewhere(TextView name, bool other_account = false);
  void ReleaseMutexElsewhere(TextView name);

 private:
  // A program file found for a start: its path and its mapped image.
  struct Image {
    Text path;
    SimFileSystem::ImageId id = 0;
  };
  const Program* FindProgram(TextView path) const;
  WinError MapProgramFile(TextView path, Image& image);
  WinError MapCommandLineProgram(TextView command_line, Image& image);
  WinError Run(WinError mapped, const Image& image, bool wait, platform::ProcessResult& result);
  WinError Record(Start record, WinError mapped, const Image& image, bool wait,
                  platform::ProcessResult& result);

  std::vector<platform::ListedProcess> AllProcesses() const;
  std::vector<platform::RmApplication> RmAffected(uint32_t& reasons) const;

  SimFileSystem* files_ = nullptr;
  SimSecurity* security_ = nullptr;
  std::function<Text()> engine_image_;
  bool debug_privilege_ = false;
  std::map<Text, Program> programs_;  // by upper-case path
  std::map<Text, Program> named_programs_;  // by upper-case file name
  std::vector<RunningProgram> running_;
  uint32_t next_process_id_ = 4100;
  std::vector<Start> starts_;
  std::map<Text, uint32_t> exe_types_;          // by upper-case path
  std::map<uint32_t, uint32_t> integrity_levels_;  // by process id
  std::map<uintptr_t, Text> mutex_handles_;         // open handle -> upper-case name
  uintptr_t next_mutex_handle_ = 0x1000;
  std::map<Text, bool> mutexes_elsewhere_;  // upper-case name -> of another account
};

}  // namespace kvx::sim
