#include "platform/sim/sim_processes.h"

namespace kvx::sim {

namespace we = platform::win_error;

void SimProcesses::AddProgram(TextView path, uint32_t exit_code, std::function<void()> effect) {
  programs_[text::SimpleUpper(path)] = Program{exit_code, std::move(effect)};
}

void SimProcesses::RefuseStart(TextView path, WinError code) {
  programs_.at(text::SimpleUpper(path)).start_error = code;
}

const SimProcesses::Program* SimProcesses::FindProgram(TextView path) const {
  auto it = programs_.find(text::SimpleUpper(path));
  if (it == programs_.end() && path.find(u'.', path.rfind(u'\\') + 1) == text::npos) {
    it = programs_.find(text::SimpleUpper(Text(path) + u".exe"));
  }
  return it == programs_.end() ? nullptr : &it->second;
}

// The program of a command line: the quoted first token, or else the shortest
// blank-separated prefix that names a program, as CreateProcess tries them.
const SimProcesses::Program* SimProcesses::ProgramOfCommandLine(TextView command_line) const {
  if (!command_line.empty() && command_line[0] == u'"') {
    size_t close = command_line.find(u'"', 1);
    return FindProgram(command_line.substr(1, close == text::npos ? text::npos : close - 1));
  }
  size_t blank = 0;
  while (true) {
    blank = command_line.find(u' ', blank + 1);
    if (const Program* program = FindProgram(command_line.substr(0, blank))) return program;
    if (blank == text::npos) return nullptr;
  }
}

WinError SimProcesses::Run(const Program* program, bool wait, platform::ProcessResult& result) {
  result = {};
  if (!program) return we::kFileNotFound;
  if (program->start_error) return program->start_error;
  result.started = true;
  if (program->effect) program->effect();
  if (wait) result.exit_code = program->exit_code;
  return we::kSuccess;
}

WinError SimProcesses::ShellExecute(const platform::ProcessStart& start,
                                    platform::ProcessResult& result) {
  Start record;
  record.shell_execute = true;
  record.start = start;
  return Record(std::move(record), FindProgram(start.file), start.wait, result);
}

WinError SimProcesses::CreateProcess(TextView command_line, TextView folder, int show, bool wait,
                                     platform::ProcessResult& result) {
  Start record;
  record.command_line = Text(command_line);
  record.start.folder = Text(folder);
  record.start.show = show;
  record.start.wait = wait;
  return Record(std::move(record), ProgramOfCommandLine(command_line), wait, result);
}

// The start is on record before the program runs, so that its effect can read
// how it was started.
WinError SimProcesses::Record(Start record, const Program* program, bool wait,
                              platform::ProcessResult& result) {
  const size_t index = starts_.size();
  starts_.push_back(std::move(record));
  const WinError error = Run(program, wait, result);
  starts_[index].error = error;
  return error;
}

}  // namespace kvx::sim
