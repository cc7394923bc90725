#include "uninstaller/command.h"

#include "install/split_command.h"

namespace kvx::uninstaller {
namespace {

using text::Text;
using text::TextView;

// Quoted or blank-separated paths after "/CLEANUP".
std::vector<Text> QuotedPaths(TextView rest) {
  std::vector<Text> paths;
  size_t at = 0;
  while (at < rest.size()) {
    const size_t open = rest.find(u'"', at);
    if (open == TextView::npos) break;
    const size_t close = rest.find(u'"', open + 1);
    if (close == TextView::npos) break;
    paths.emplace_back(rest.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return paths;
}

}  // namespace

UninstallCommand ReadUninstallCommand(TextView process_command_line) {
  const Text arguments = install::SplitCommand(text::CutAtNul(process_command_line)).arguments;
  const Text upper = text::ToUpper(arguments);
  UninstallCommand command;
  if (text::StartsWith(upper, u"/CLEANUP")) {
    command.cleanup = true;
    command.cleanup_paths = QuotedPaths(TextView(arguments).substr(8));
    return command;
  }
  const size_t proc_reg = upper.find(u"/PROCREG:");
  if (proc_reg != Text::npos) {
    // The folder is the rest of the line, unquoted, blanks included.
    command.in_use_folder = text::Trim(TextView(arguments).substr(proc_reg + 9));
    return command;
  }
  const size_t get_setacl = upper.find(u"/GETSETACL");
  if (get_setacl != Text::npos) {
    command.get_setacl = true;
    command.setacl_folder = text::Trim(TextView(arguments).substr(get_setacl + 10));
    const Text& folder = command.setacl_folder;
    if (folder.size() >= 2 && folder.front() == u'"' && folder.back() == u'"')
      command.setacl_folder = folder.substr(1, folder.size() - 2);
    return command;
  }
  // Windows paths never hold "/": the path is everything before the first switch.
  const size_t first_switch = arguments.find(u'/');
  Text path = text::Trim(TextView(arguments).substr(0, first_switch));
  if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"') path = path.substr(1, path.size() - 2);
  command.data_path = text::Trim(path);
  const TextView switches = first_switch == Text::npos ? TextView() : TextView(upper).substr(first_switch);
  command.automatic = text::Contains(switches, u"/AUTO");
  command.no_shell_refresh = text::Contains(switches, u"/NS");
  command.keep_registry = text::Contains(switches, u"/NR");
  return command;
}

}  // namespace kvx::uninstaller
