#include "platform/sim/sim_processes.h"

#include <algorithm>
#include <stdexcept>

namespace kvx::sim {

namespace we = platform::win_error;

namespace {

bool HasExtension(TextView path) {
  const size_t name = path.rfind(u'\\');
  return path.find(u'.', name == text::npos ? 0 : name + 1) != text::npos;
}

bool IsMissing(WinError error) { return error == we::kFileNotFound || error == we::kPathNotFound; }

}  // namespace

void SimProcesses::AddProgram(TextView path, uint32_t exit_code, std::function<void()> effect) {
  programs_[text::SimpleUpper(path)] = Program{exit_code, std::move(effect)};
}

void SimProcesses::AddProgramNamed(TextView file_name, uint32_t exit_code,
                                   std::function<void()> effect) {
  named_programs_[text::SimpleUpper(file_name)] = Program{exit_code, std::move(effect)};
}

void SimProcesses::RefuseStart(TextView path, WinError code) {
  programs_.at(text::SimpleUpper(path)).start_error = code;
}

const SimProcesses::Program* SimProcesses::FindProgram(TextView path) const {
  auto it = programs_.find(text::SimpleUpper(path));
  if (it != programs_.end()) return &it->second;
  const size_t slash = path.rfind(u'\\');
  auto named = named_programs_.find(text::SimpleUpper(path.substr(slash == text::npos ? 0 : slash + 1)));
  return named == named_programs_.end() ? nullptr : &named->second;
}

// The program file as Windows looks for it: ".exe" is added to a name without
// an extension, and the file must be there to be mapped.
WinError SimProcesses::MapProgramFile(TextView path, Image& image) {
  image = {};
  if (path.empty()) return we::kFileNotFound;
  image.path = HasExtension(path) ? Text(path) : Text(path) + u".exe";
  if (!files_) return we::kSuccess;
  return files_->StartImage(image.path, image.id);
}

// The program of a command line: the quoted first token, or else the shortest
// blank-separated prefix that names a program file, as CreateProcess tries them.
// CreateProcess searches for the file: whatever part of the path is missing,
// it finds no file.
WinError SimProcesses::MapCommandLineProgram(TextView command_line, Image& image) {
  auto searched = [](WinError error) { return IsMissing(error) ? we::kFileNotFound : error; };
  if (!command_line.empty() && command_line[0] == u'"') {
    size_t close = command_line.find(u'"', 1);
    return searched(MapProgramFile(
        command_line.substr(1, close == text::npos ? text::npos : close - 1), image));
  }
  size_t blank = 0;
  while (true) {
    blank = command_line.find(u' ', blank + 1);
    const WinError error = MapProgramFile(command_line.substr(0, blank), image);
    if (!IsMissing(error) || blank == text::npos) return searched(error);
  }
}

// A program waited for runs and ends within the start: its effect stands for
// its whole run. One started without waiting keeps its file mapped until the
// test ends it.
WinError SimProcesses::Run(WinError mapped, const Image& image, bool wait,
                           platform::ProcessResult& result) {
  result = {};
  if (mapped) return mapped;
  const Program* program = FindProgram(image.path);
  const WinError error = !program ? we::kFileNotFound : program->start_error;
  if (error != we::kSuccess || wait) {
    if (files_) files_->EndImage(image.id);
    if (error != we::kSuccess) return error;
  } else {
    running_.push_back({next_process_id_, image.path, image.id});
    next_process_id_ += 4;
  }
  result.started = true;
  if (program->effect) program->effect();
  if (wait) result.exit_code = program->exit_code;
  return we::kSuccess;
}

uint32_t SimProcesses::DeclareRunning(TextView path, uint32_t session, bool protected_process) {
  Image image;
  if (MapProgramFile(path, image) != we::kSuccess) {
    throw std::invalid_argument("SimProcesses: no program file to run at " + text::ToUtf8(path));
  }
  running_.push_back({next_process_id_, image.path, image.id, session, protected_process});
  next_process_id_ += 4;
  return running_.back().process_id;
}

void SimProcesses::EndProgram(TextView path) {
  const Text upper = text::SimpleUpper(HasExtension(path) ? Text(path) : Text(path) + u".exe");
  auto ended = std::stable_partition(running_.begin(), running_.end(), [&](const RunningProgram& p) {
    return text::SimpleUpper(p.path) != upper;
  });
  for (auto it = ended; it != running_.end(); ++it) {
    if (files_) files_->EndImage(it->image);
  }
  running_.erase(ended, running_.end());
}

WinError SimProcesses::ShellExecute(const platform::ProcessStart& start,
                                    platform::ProcessResult& result) {
  Start record;
  record.shell_execute = true;
  record.start = start;
  Image image;
  const WinError mapped = MapProgramFile(start.file, image);
  return Record(std::move(record), mapped, image, start.wait, result);
}

WinError SimProcesses::CreateProcess(TextView command_line, TextView folder, int show, bool wait,
                                     platform::ProcessResult& result) {
  Start record;
  record.command_line = Text(command_line);
  record.start.folder = Text(folder);
  record.start.show = show;
  record.start.wait = wait;
  Image image;
  const WinError mapped = MapCommandLineProgram(command_line, image);
  return Record(std::move(record), mapped, image, wait, result);
}

// The start is on record before the program runs, so that its effect can read
// how it was started.
WinError SimProcesses::Record(Start record, WinError mapped, const Image& image, bool wait,
                              platform::ProcessResult& result) {
  const size_t index = starts_.size();
  starts_.push_back(std::move(record));
  const WinError error = Run(mapped, image, wait, result);
  starts_[index].error = error;
  return error;
}

}  // namespace kvx::sim
