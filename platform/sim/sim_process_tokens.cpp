// Program types, starts with another user's token and integrity levels.
#include "platform/sim/sim_processes.h"

#include "platform/sim/sim_security.h"

namespace kvx::sim {

namespace we = platform::win_error;

namespace {

constexpr uint32_t kConsoleProgram = 0x4550;       // "PE", no Windows version
constexpr uint32_t kDosProgram = 0x5A4D;           // "MZ"
constexpr uint32_t kWindowsProgram = 0x04004550;   // "PE", Windows 4.0
constexpr uint32_t kMediumIntegrity = 0x2000;
constexpr uint32_t kHighIntegrity = 0x3000;

}  // namespace

void SimProcesses::SetExeType(TextView path, uint32_t exe_type) {
  exe_types_[text::SimpleUpper(path)] = exe_type;
}

void SimProcesses::SetIntegrityLevel(uint32_t process_id, uint32_t level) {
  integrity_levels_[process_id] = level;
}

uint32_t SimProcesses::GetExeType(TextView path) {
  const Text upper = text::SimpleUpper(path);
  if (auto it = exe_types_.find(upper); it != exe_types_.end()) return it->second;
  if (text::EndsWith(upper, u".BAT") || text::EndsWith(upper, u".CMD")) return kConsoleProgram;
  if (text::EndsWith(upper, u".COM")) return kDosProgram;
  if (text::EndsWith(upper, u".EXE") && FindProgram(path)) return kWindowsProgram;
  return 0;
}

WinError SimProcesses::CreateProcessWithToken(uintptr_t token, TextView command_line,
                                              TextView folder, bool hidden, bool wait,
                                              platform::ProcessResult& result) {
  Start record;
  record.command_line = Text(command_line);
  record.start.folder = Text(folder);
  record.start.show = hidden ? platform::show_window::kHide : platform::show_window::kNormal;
  record.start.wait = wait;
  record.token = token;
  if (token == 0) {
    result = {};
    record.error = we::kInvalidHandle;
    starts_.push_back(std::move(record));
    return starts_.back().error;
  }
  Image image;
  const WinError mapped = MapCommandLineProgram(command_line, image);
  return Record(std::move(record), mapped, image, wait, result);
}

// The engine's own token is high only as an elevated administrator's, as
// user account control splits it; everything else runs at medium.
uint32_t SimProcesses::GetIntegrityLevel(uint32_t process_id) {
  auto it = integrity_levels_.find(process_id);
  if (it != integrity_levels_.end()) return it->second;
  if (process_id == engine_process_id && security_ && security_->engine.administrator &&
      security_->elevated) {
    return kHighIntegrity;
  }
  return kMediumIntegrity;
}

}  // namespace kvx::sim
