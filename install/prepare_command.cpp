#include "install/prepare_command.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

bool IsAbsolute(TextView path) {
  return (!path.empty() && path[0] == u'\\') || (path.size() > 1 && path[1] == u':');
}

// A URL's scheme ends before "://" in its first word; a folder prefix would
// only break it.
bool IsUrl(TextView command) {
  const size_t scheme_end = command.find(u"://");
  return scheme_end != text::npos && scheme_end > 0 &&
         command.substr(0, scheme_end).find_first_of(u" \\\"") == text::npos;
}

Text Absolute(TextView command, TextView base) {
  // A quoted program path is made absolute inside its quotes.
  const bool quoted = !command.empty() && command[0] == u'"';
  TextView path = quoted ? command.substr(1) : command;
  if (IsAbsolute(path) || IsUrl(path)) return Text(command);
  Text result = quoted ? u"\"" : u"";
  result.append(base).append(u"\\").append(path);
  return result;
}

}  // namespace

SplitCommandResult PrepareCommand(EngineContext& context, Text& command, TextView base) {
  if (command.empty() || base.empty()) return {};
  if (command[0] == u'\\' && (command.size() < 2 || command[1] != u'\\')) command.erase(0, 1);
  command = Absolute(command, base);
  SplitCommandResult split = SplitCommand(command);
  EnterFolder(context, split.folder);
  return split;
}

void EnterFolder(EngineContext& context, TextView folder) {
  if (folder.empty()) return;
  if (context.files.SetCurrentDirectoryU(folder)) return;
  if (folder.size() > 1 && folder[1] == u':') {
    context.files.SetCurrentDirectoryU(Text(folder.substr(0, 2)) + u"\\");
  }
  context.files.SetCurrentDirectoryU(folder);
}

}  // namespace kvx::install
