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

constexpr ContractCase kCases[] = {
    {"missing_program_fails", MissingProgramFails},
    {"exit_code_of_waited_program", ExitCodeOfWaitedProgram},
};

}  // namespace

std::span<const ContractCase> ProcessCases() { return kCases; }

}  // namespace kvx::contract
