// Starting and waiting for programs, and named mutexes.
#pragma once

#include <cstdint>
#include <vector>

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

// One process as a listing sees it.
struct ListedProcess {
  uint32_t id = 0;
  uint32_t parent_id = 0;         // 0 when the listing does not tell
  Text image;                     // full image path, or the executable's name only
  uint32_t session = 0xFFFFFFFF;  // ProcessIdToSessionId; 0xFFFFFFFF when it failed
  bool critical = false;          // IsProcessCritical: ending it stops Windows
};

// What a Toolhelp snapshot reports as the image of each process.
enum class SnapshotImages {
  kNames,       // szExeFile: the executable's file name, every process
  kFullPaths,   // QueryFullProcessImageNameW; processes without a path are left out
};

// An application the Restart Manager found using a registered file (RM_PROCESS_INFO).
struct RmApplication {
  uint32_t process_id = 0;
  Text app_name;
};

namespace rm_reboot {  // RM_REBOOT_REASON bits
constexpr uint32_t kPermissionDenied = 0x1, kSessionMismatch = 0x2, kCriticalProcess = 0x4,
                   kCriticalService = 0x8, kDetectedSelf = 0x10;
}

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

  // --- process lists and termination (install/conflicting_processes) ---
  // EnumProcesses, then for each ID OpenProcess (PROCESS_QUERY_INFORMATION |
  // PROCESS_VM_READ), its first module (EnumProcessModules) and that module's
  // path (GetModuleFileNameExW). Processes that cannot be opened or read are
  // left out.
  virtual WinError ListProcessesByModule(std::vector<ListedProcess>& processes) {
    processes.clear();
    return win_error::kCallNotImplemented;
  }
  // CreateToolhelp32Snapshot with Process32FirstW/NextW. For full paths the
  // process is opened for PROCESS_QUERY_INFORMATION | PROCESS_VM_READ or, when
  // that is refused, PROCESS_QUERY_LIMITED_INFORMATION; ID 0 is left out.
  virtual WinError ListProcessesBySnapshot(SnapshotImages /*images*/,
                                           std::vector<ListedProcess>& processes) {
    processes.clear();
    return win_error::kCallNotImplemented;
  }
  virtual uint32_t CurrentProcessId() { return 0; }
  // The process that started this one (th32ParentProcessID); 0 when unknown.
  virtual uint32_t ParentProcessId() { return 0; }
  // SeDebugPrivilege of the process token on or off (AdjustTokenPrivileges);
  // true when the token holds it and it is now as asked.
  virtual bool SetDebugPrivilege(bool /*enable*/) { return false; }
  // OpenProcess(PROCESS_TERMINATE) and TerminateProcess with the exit code.
  virtual WinError TerminateProcessById(uint32_t /*process_id*/, uint32_t /*exit_code*/) {
    return win_error::kCallNotImplemented;
  }

  // --- the Restart Manager (rstrtmgr.dll, Windows Vista and later) ---
  // Without the DLL every call fails with kCallNotImplemented.
  // RmStartSession: the session handle and its key.
  virtual WinError RmStartSession(uint32_t& session, Text& key) {
    session = 0;
    key.clear();
    return win_error::kCallNotImplemented;
  }
  // RmRegisterResources with files only (no processes, no services).
  virtual WinError RmRegisterFiles(uint32_t /*session*/, const std::vector<Text>& /*files*/) {
    return win_error::kCallNotImplemented;
  }
  // RmGetList with room for `room` entries: `needed` is the number of affected
  // applications (kMoreData when more than `room`), `reasons` the RM_REBOOT_REASON
  // bits; with enough room the applications are filled in.
  virtual WinError RmGetList(uint32_t /*session*/, uint32_t /*room*/, uint32_t& needed,
                             std::vector<RmApplication>& applications, uint32_t& reasons) {
    needed = 0;
    reasons = 0;
    applications.clear();
    return win_error::kCallNotImplemented;
  }
  // RmShutdown, with RmForceShutdown when asked; kFailShutdown (350) when
  // some applications could not be shut down.
  virtual WinError RmShutdown(uint32_t /*session*/, bool /*force*/) {
    return win_error::kCallNotImplemented;
  }
  virtual WinError RmEndSession(uint32_t /*session*/) { return win_error::kCallNotImplemented; }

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
  // CreateMutexW (not owned initially), then WaitForSingleObject without
  // waiting: 0 when this thread now owns the mutex (also when its last owner
  // ended without releasing it), kWaitTimeout while another process or thread
  // owns it (the handle is closed again), or the error of CreateMutexW: a
  // backslash after the "Global\" or "Local\" prefix gives 3, a mutex of
  // another account that this one may not open gives 5. The owned handle is
  // released when the process ends.
  virtual WinError TryOwnNamedMutex(TextView /*name*/, uintptr_t& handle) {
    handle = 0;
    return win_error::kCallNotImplemented;
  }
};

}  // namespace kvx::platform
