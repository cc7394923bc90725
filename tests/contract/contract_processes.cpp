// Starting programs and waiting for their exit codes.
#include "tests/contract/contract.h"

namespace kvx::contract {

namespace we = platform::win_error;

namespace {

// ShellExecuteExW is not asked here: without SEE_MASK_FLAG_NO_UI it shows
// Windows' "file not found" box, which waits for a click.
void MissingProgramFails(CaseContext& c) {
  platform::ProcessResult result;
  const Text missing = c.Path(u"none.exe");
  c.check.Code(c.platform.processes.CreateProcess(u"\"" + missing + u"\" /x", u"",
                                                  platform::show_window::kHide, true, result),
               2, "CreateProcess");
  c.check.True(!result.started, "not started");
  // The engine reports a failed start itself: no shell error box may wait for
  // a click, or an unattended run would hang.
  platform::ProcessStart start;
  start.file = missing;
  start.wait = true;
  c.check.Code(c.platform.processes.ShellExecute(start, result), 2, "ShellExecute");
  c.check.True(!result.started, "not started by the shell");
  // CreateProcess searches for the program and finds no file, wherever it failed.
  c.check.Code(c.platform.processes.CreateProcess(u"\"" + c.Path(u"none\\a.exe") + u"\"", u"",
                                                  platform::show_window::kHide, true, result),
               2, "CreateProcess in a missing folder");
  start.file = c.Path(u"none\\a.exe");
  c.check.Code(c.platform.processes.ShellExecute(start, result), 3, "ShellExecute in a missing folder");
}

// Windows maps a running program's file as an image: it may be read and
// renamed, but not written, copied over, replaced or deleted. The running
// program here is the contract program itself.
void RunningProgramFileHeld(CaseContext& c) {
  auto& files = c.platform.files;
  const Text running = c.fixture.helper_program;
  c.MakeFile(u"other.exe", "MZ other");
  platform::FileHandle handle = platform::kNoFile;
  c.check.Code(files.Open(running, platform::FileAccess::kWrite,
                          platform::FileCreation::kOpenExisting, false, handle),
               32, "open for writing");
  if (handle != platform::kNoFile) files.Close(handle);
  c.check.Code(files.CopyFile(c.Path(u"other.exe"), running, false), 32, "copy over it");
  c.check.Code(files.DeleteFile(running), 5, "delete");
  c.check.Code(files.ReplaceFile(c.Path(u"other.exe"), running), 5, "replace");
  handle = platform::kNoFile;
  c.check.Code(files.Open(running, platform::FileAccess::kRead,
                          platform::FileCreation::kOpenExisting, false, handle),
               0, "open for reading");
  if (handle != platform::kNoFile) files.Close(handle);
  const Text renamed = running + u".renamed";
  c.check.Code(files.MoveFile(running, renamed, false), 0, "rename");
  c.check.Code(files.MoveFile(renamed, running, false), 0, "rename back");
}

void ExitCodeOfWaitedProgram(CaseContext& c) {
  platform::ProcessResult result;
  c.check.Code(c.platform.processes.CreateProcess(u"\"" + c.fixture.helper_program + u"\" /exit 1234",
                                                  u"", platform::show_window::kHide, true, result),
               0, "CreateProcess");
  c.check.True(result.started, "started");
  c.check.Number(result.exit_code, 1234, "exit code");
  platform::ProcessStart start;
  start.file = c.fixture.helper_program;
  start.arguments = u"/exit 1234";
  start.wait = true;
  start.show = platform::show_window::kHide;
  result = {};
  c.check.Code(c.platform.processes.ShellExecute(start, result), 0, "ShellExecuteEx");
  c.check.True(result.started, "started");
  c.check.Number(result.exit_code, 1234, "exit code");
}

// The snapshot of a 64-bit Windows lists this program under its own ID with
// its full image path; ending an ID that names no process is refused before
// anything is ended.
void OwnProcessListedAndUnknownIdRefused(CaseContext& c) {
  auto& processes = c.platform.processes;
  std::vector<platform::ListedProcess> listed;
  c.check.Code(processes.ListProcessesBySnapshot(platform::SnapshotImages::kFullPaths, listed), 0,
               "snapshot");
  const uint32_t own = processes.CurrentProcessId();
  int found = 0;
  for (const platform::ListedProcess& process : listed) {
    if (process.id != own) continue;
    ++found;
    c.check.True(text::EqualsNoCase(process.image, c.fixture.helper_program), "own image path");
  }
  c.check.Number(found, 1, "own process listed once");
  c.check.Code(processes.TerminateProcessById(0x7FFFFFFC, 0), 87, "terminate an unknown ID");
}

struct MutexOnThread {
  platform::Processes* processes;
  const char16_t* name;
  uintptr_t handle = 0;
  WinError result = 0;
};

void OwnMutexOnThread(void* argument) {
  auto* work = static_cast<MutexOnThread*>(argument);
  work->result = work->processes->TryOwnNamedMutex(work->name, work->handle);
}

// A named mutex is owned by one thread; its owner may take it again, and a
// thread that ends while owning it leaves it abandoned, to the next taker.
void NamedMutexOwnership(CaseContext& c) {
  auto& processes = c.platform.processes;
  const char16_t* name = u"Local\\KVXContract-mutex-ownership";
  MutexOnThread other{&processes, name};
  c.fixture.run_on_thread(OwnMutexOnThread, &other);
  c.check.Code(other.result, 0, "owned by a thread that then ends");
  uintptr_t first = 0, second = 0;
  c.check.Code(processes.TryOwnNamedMutex(name, first), 0, "abandoned: taken over");
  c.check.True(first != 0, "handle kept");
  c.check.Code(processes.TryOwnNamedMutex(name, second), 0, "taken again by its owner");
  c.check.True(processes.NamedMutexExists(name), "exists while owned");
  for (const uintptr_t handle : {other.handle, first, second}) processes.CloseNamedMutex(handle);
  c.check.True(!processes.NamedMutexExists(name), "gone with its last handle");
  uintptr_t refused = 1;
  c.check.Code(processes.TryOwnNamedMutex(u"Local\\KVXContract\\inner", refused), 3,
               "a backslash after the namespace");
  c.check.True(refused == 0, "no handle for a refused name");
}

constexpr ContractCase kCases[] = {
    {"missing_program_fails", MissingProgramFails},
    {"exit_code_of_waited_program", ExitCodeOfWaitedProgram},
    {"running_program_file_held", RunningProgramFileHeld},
    {"own_process_listed_and_unknown_id_refused", OwnProcessListedAndUnknownIdRefused},
    {"named_mutex_ownership", NamedMutexOwnership},
};

}  // namespace

std::span<const ContractCase> ProcessCases() { return kCases; }

}  // namespace kvx::contract
