#include "install/open_at_end.h"

#include "checks/launch_method.h"
#include "core/errors.h"
#include "install/open_for_user.h"
#include "install/run_program.h"
#include "install/run_program_user.h"
#include "install/split_command.h"
#include "core/run_end.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr char16_t kLoggedOnUserStartFailed[] =
    u"There was a problem running the program automatically from the installer. Please just "
    u"manually run the program.";

bool WantsAdministrator(const Text& level) {
  return text::EqualsNoCase(level, u"requireAdministrator") ||
         text::EqualsNoCase(level, u"highestAvailable");
}

// The bootstrapper reads the command from the return file and starts it
// itself, at the user's own level.
void WriteReturnFile(EngineContext& context, TextView name, TextView command) {
  try {
    context.files.WriteTextFile(context.folders.TempFolder + Text(name), Text(command) + u"\r\n",
                                static_cast<int>(fileio::TextEncoding::kAnsi), false);
  } catch (const FileError&) {
    // The bootstrapper then finds no command: nothing is started, as before.
  }
}

void StartNormally(EngineContext& context, TextView command, const Text& folder, bool program) {
  RunProgramOptions options;
  options.program = Text(command);
  options.folder = folder;
  options.show_state = program ? platform::show_window::kNormal : platform::show_window::kMinimized;
  options.method = kShellExecuteEx;
  RunProgramEx(context, options);
}

// The readme is the user's to read: above the user's level it gets the
// shell's token or is not opened, never with the engine's own token.
void Open(EngineContext& context, TextView command, bool user_level_only) {
  const Text folder = SplitCommand(command).folder;
  const bool program = NamesProgram(context, command);
  const int method =
      checks::EndProgramLaunchMethod(context, WantsAdministrator(context.settings.OpenProgramLevel));
  switch (method) {
    case checks::kLaunchThroughBootstrapper:
      return WriteReturnFile(context, u"\\KVXBSreturn.dat", command);
    case checks::kLaunchThroughUpdateBootstrapper:
      return WriteReturnFile(context, u"\\KVXIUBSreturn.dat", command);
    default:
      break;
  }
  // Documents are opened by the command interpreter, hidden, in the user's context.
  const Text start = program ? Text(command)
                             : context.folders.SystemFolder + u"\\cmd.exe /C \"" +
                                   Text(command) + u"\"";
  if (method == checks::kLaunchAsLoggedOnUser) {
    if (RunAsLoggedOnUser(context, start, u"", !program, false)) return;
    context.settings.MessageText = kLoggedOnUserStartFailed;
    if (context.settings.RunMode == RunMode::kInteractive) {
      ShowMessage(context, kLoggedOnUserStartFailed);
    }
    return;
  }
  const bool for_user = user_level_only && RunsAboveUser(context);
  if (method == checks::kLaunchWithoutElevation || for_user) {
    if (StartWithShellToken(context, start, !program)) return;
    if (for_user) return;
  }
  StartNormally(context, command, folder, program);
}

}  // namespace

void OpenAtEnd(EngineContext& context, TextView command) { Open(context, command, false); }

void OpenReadme(EngineContext& context) {
  // A copy: a second call must not put Notepad in front twice.
  Text readme = context.settings.OPENREADME;
  if (context.platform.system.UpperCase(readme).find(u".TXT") != text::npos) {
    readme = context.folders.WindowsFolder + u"\\notepad.exe " + readme;
  }
  Open(context, readme, true);
}

}  // namespace kvx::install
