// What the user asked to see — a component's download page, the log in
// Notepad, the readme, the web page at the end — opens at the user's own
// level. An engine above that level hands it the desktop shell's token; when
// no such token can be had it is not started, never with the engine's rights.
#pragma once

#include "core/engine_context.h"
#include "platform/processes.h"

namespace kvx::install {

// True when the engine's token stands above the user's desktop: its integrity
// level is above medium and above that of the console session's shell
// (explorer.exe). Without user account control the shell runs at the
// engine's level, and a plain start is already at the user's level.
bool RunsAboveUser(EngineContext& context);

// Starts start.file with start.arguments, not waited for: a plain start (verb
// "open") at the user's level, else the program with the shell's token (its
// folder as working folder). True when it started.
bool OpenForUser(EngineContext& context, const platform::ProcessStart& start);

// Opens a web address in the user's handler for its scheme: a plain shell
// start at the user's level, else the system's url.dll protocol handler run by
// rundll32.exe with the shell's token.
bool OpenAddressForUser(EngineContext& context, text::TextView address);

}  // namespace kvx::install
