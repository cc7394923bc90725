// The general program launcher every part of the engine uses.
#pragma once

#include <functional>

#include "core/engine_context.h"

namespace kvx::install {

// How RunProgramEx starts a program.
enum LaunchApi : int {
  kShellExecuteEx = 1,  // verb "open" or "runas"; waitable
  kShellExecute = 2,    // verb "Open"; never waited for
  kCreateProcess = 3,   // quoted program path plus arguments
};

// Hidden for console programs, normal for everything else.
constexpr int kAutomaticShow = 999;

struct RunProgramOptions {
  text::Text program;    // program path, possibly followed by arguments
  text::Text arguments;  // empty: the arguments that follow the program path
  text::Text folder;     // empty: the program's own folder
  bool wait = false;
  int show_state = 1;    // 0 hidden, 1 normal, 2 minimised, or kAutomaticShow
  bool elevate = false;  // verb "runas" (kShellExecuteEx only)
  int method = kShellExecuteEx;
  // Makes the progress step of the old uninstaller's run (once, while
  // OldUninstallerMarker is 1 and the progress bar is shown).
  std::function<void()> progress_step;
};

// Starts the program and, when asked, waits for it: LastExitCode is 0 at the
// start and the program's exit code after a wait; exit code 3010 asks for a
// restart at the end (REBOOT). True when started and, when waiting, ended.
// A program marked "*MS-SFX-SILENT*" is a self-extracting package that is
// extracted first and installed quietly.
bool RunProgramEx(EngineContext& context, RunProgramOptions options);

// A console or MS-DOS program (batch files included), as the shell reports it.
bool IsConsoleProgram(EngineContext& context, text::TextView path);

// The command names a program (.EXE, .COM, .BAT, .PIF) rather than a document.
bool NamesProgram(EngineContext& context, text::TextView command);

}  // namespace kvx::install
