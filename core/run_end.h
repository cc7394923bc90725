// The single way a run ends, and the fatal-message convention every subsystem
// uses. Start-up provides them; every layer below it may end the run.
#pragma once

#include "core/engine_context.h"
#include "core/exit_code.h"

namespace kvx {

// Removes the run's temporary files, closes every file, shows the log when
// asked and throws SetupEnded with the settings' ExitCode. Never returns.
[[noreturn]] void EndSetup(EngineContext& context);

// The engine's own message box (Notice1) with one OK button; the system's
// box before a language is loaded.
void ShowMessage(EngineContext& context, text::TextView message);

// MessageText = message, shown unless the run is very silent (nobody could
// answer the box there).
void ShowMessageUnlessVerySilent(EngineContext& context, text::TextView message);

enum class FatalDisplay {
  kUnlessVerySilent,  // very silent runs write the error-return file instead
  kEveryMode,         // errors in the definition file and a few others always show
};

// MessageText = message; shown (or written to the error-return file with
// reason and the message as detail); ExitCode = code; EndSetup.
[[noreturn]] void FatalEnd(EngineContext& context, text::TextView message, text::TextView reason,
                           ExitCode code, FatalDisplay display = FatalDisplay::kUnlessVerySilent);

}  // namespace kvx
