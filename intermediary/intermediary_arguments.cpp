/*
 * Parses the intermediary's command line into an Arguments value. It drops the process's own path,
 * then picks the request from a leading /R:, /U: or /FTS: switch matched in any letter case. The
 * rest is split either into a task name and folder plus a tail, or into a program and its
 * arguments. A recognised request whose key field (the task name, or the program) comes out empty
 * is replaced by a default Arguments, whose request is kNone, so the caller treats it as an
 * unknown command.
 */
#include "intermediary/intermediary_arguments.h"

#include "install/split_command.h"

namespace kvx::intermediary {
namespace {

// The text after the program's own path (quoted or up to the first blank).
Text AfterProgramPath(TextView whole) {
  const Text line = text::Trim(whole);
  size_t end = 0;
  if (!line.empty() && line.front() == u'"') {
    end = line.find(u'"', 1);
    // An unclosed quote makes the whole line the path, leaving nothing after it; a closed one puts
    // end just past the closing quote.
    end = end == Text::npos ? line.size() : end + 1;
  } else {
    end = line.find(u' ');
    if (end == Text::npos) end = line.size();
  }
  return text::Trim(TextView(line).substr(end));
}

// "name,\folder" cut at the first ",\"; a task name holds no backslash.
void ReadTask(TextView text, Arguments& arguments) {
  // Example: "Open App,\Tools\Sub" cuts at index 8, giving the name "Open App" and the folder
  // "\Tools\Sub"; substr(comma + 1) keeps the backslash, so a folder read here always starts with
  // "\".
  const size_t comma = text.find(u",\\");
  if (comma == TextView::npos) {
    arguments.task_name = Text(text::Trim(text));
    arguments.task_folder = u"\\";
    return;
  }
  arguments.task_name = Text(text::Trim(text.substr(0, comma)));
  arguments.task_folder = Text(text::Trim(text.substr(comma + 1)));
}

// The task part and the text after " /A:" or " /Z:".
void ReadTaskAndTail(TextView rest, TextView tail_switch, Arguments& arguments, Text& tail) {
  // The switch text carries its leading blank, so "/A:" written without a blank before it stays
  // part of the task name.
  const size_t at = text::FindNoCase(rest, tail_switch);
  if (at == TextView::npos) {
    ReadTask(rest, arguments);
    return;
  }
  ReadTask(rest.substr(0, at), arguments);
  tail = Text(text::Trim(rest.substr(at + tail_switch.size())));
}

void ReadProgram(TextView text, Arguments& arguments) {
  const Text rest = text::Trim(text);
  if (!rest.empty() && rest.front() == u'"') {
    const size_t close = rest.find(u'"', 1);
    if (close == Text::npos) {
      // With an unclosed quote, everything after the quote becomes the program and
      // program_arguments stays empty.
      arguments.program = rest.substr(1);
      return;
    }
    arguments.program = rest.substr(1, close - 1);
    arguments.program_arguments = text::Trim(TextView(rest).substr(close + 1));
    return;
  }
  // Without quotes the command splitter decides where the program ends.
  const install::SplitCommandResult split = install::SplitCommand(rest);
  arguments.program = split.program_path;
  arguments.program_arguments = split.arguments;
}

}  // namespace

Arguments ReadArguments(TextView command_line) {
  Arguments arguments;
  const Text whole_rest = AfterProgramPath(command_line);
  const TextView rest = whole_rest;
  if (text::StartsWithNoCase(rest, u"/R:")) {
    arguments.request = Request::kRunTask;
    // substr(3) skips "/R:"; the fallback stays empty when " /A:" is absent, and wWinMain then
    // reports failure instead of starting anything.
    ReadTaskAndTail(rest.substr(3), u" /A:", arguments, arguments.fallback);
  } else if (text::StartsWithNoCase(rest, u"/U:")) {
    arguments.request = Request::kRunUninstallTask;
    ReadTaskAndTail(rest.substr(3), u" /Z:", arguments, arguments.data_number);
  } else if (text::StartsWithNoCase(rest, u"/FTS:")) {
    arguments.request = Request::kStartProgram;
    ReadProgram(rest.substr(5), arguments);
  }
  const bool runs_task = arguments.request == Request::kRunTask ||
                         arguments.request == Request::kRunUninstallTask;
  const bool complete = runs_task ? !arguments.task_name.empty() : !arguments.program.empty();
  // Example: "/R: /A:x" leaves the task name empty, so the result is reset to kNone; a line with
  // no known switch is already kNone and passes through unchanged.
  if (arguments.request != Request::kNone && !complete) return Arguments();
  return arguments;
}

}  // namespace kvx::intermediary
