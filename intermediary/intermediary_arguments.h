// KVXIntermediary.exe's command line. A no-UAC shortcut starts it with
//
//   /R:task name,\folder /A:program [arguments]   run the task; when it cannot
//                                                 be run, start the program
//   /U:task name,\folder /Z:n                     run the uninstaller's task
//
// and the task it runs starts it elevated with
//
//   /FTS:"program" [arguments]                    start the program
//
// (an unquoted program ends where its file name does)
//
// Switches are read in any letter case; names and paths are kept.
#pragma once

#include "core/text.h"

namespace kvx::intermediary {

using text::Text;
using text::TextView;

enum class Request { kNone, kRunTask, kRunUninstallTask, kStartProgram };

struct Arguments {
  Request request = Request::kNone;
  Text task_name;
  Text task_folder;      // "\" + the folder after ",\"; "\" without one
  Text fallback;         // /A: the shortcut's own program and arguments
  Text data_number;      // /Z: the uninstall data file's number
  Text program;          // /FTS: without its quotes
  Text program_arguments;
};

// The whole command line as the process received it, its own path first.
Arguments ReadArguments(TextView command_line);

}  // namespace kvx::intermediary
