/*
 * Registers and unregisters self-registering files in two ways. The 32-bit calls hand the file to
 * the shell's in-process registration entry with a ten-second limit. The 64-bit calls run the
 * system folder's regsvr32 hidden and wait for it. Each returns false when the file or program is
 * missing.
 */
#include "install/self_registration.h"

#include "install/run_program.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr uint32_t kRegistrationTimeoutMs = 10000;

bool CallEntry(EngineContext& context, TextView path, bool unregister) {
  if (!context.files.FileExistsU(path)) return false;
  // Only kDone counts as success; any other outcome of the call is a failure.
  return context.platform.shell.CallRegistrationEntry(path, unregister, kRegistrationTimeoutMs) ==
         platform::RegistrationCall::kDone;
}

// With redirection off the system folder is the 64-bit one, and so is its regsvr32.
bool RunRegsvr32(EngineContext& context, TextView path, TextView switches) {
  const Text program = context.folders.SystemFolder + u"\\regsvr32.exe";
  if (!context.files.FileExistsU(program)) return false;
  RunProgramOptions options;
  options.program = program;
  // Switches come first and the path is quoted, e.g. /u /s "C:\x.ocx"; success also needs exit
  // code 0.
  options.arguments = Text(switches) + u" \"" + Text(path) + u"\"";
  options.wait = true;
  options.show_state = platform::show_window::kHide;
  return RunProgramEx(context, options) && context.settings.LastExitCode == 0;
}

}  // namespace

bool SelfRegister32(EngineContext& context, TextView path) { return CallEntry(context, path, false); }
bool SelfUnregister32(EngineContext& context, TextView path) { return CallEntry(context, path, true); }
bool SelfRegister64(EngineContext& context, TextView path) {
  return RunRegsvr32(context, path, u"/s");
}
bool SelfUnregister64(EngineContext& context, TextView path) {
  return RunRegsvr32(context, path, u"/u /s");
}

}  // namespace kvx::install
