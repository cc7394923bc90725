#include "startup/command_line.h"

#include "install/split_command.h"

namespace kvx::startup {
namespace {

using text::npos;
using text::Text;
using text::TextView;

constexpr TextView kDefinitionFileName = u"KVXSET.DAT";

// A command line typed without the program's extension ("Setup /SILENT") is
// made explicit so the splitter sees a file name with a dot.
Text WithExplicitExtension(TextView line, TextView engine_name) {
  if (engine_name.empty() || !text::StartsWithNoCase(line, engine_name)) return Text(line);
  const Text upper_name = text::ToUpper(engine_name);
  if (text::StartsWith(text::ToUpper(line), upper_name + u".EXE")) return Text(line);
  return Text(engine_name) + u".exe" + Text(line.substr(engine_name.size()));
}

Text WithoutTrailingBackslash(Text folder) {
  if (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  return folder;
}

}  // namespace

CommandLineParts ReadCommandLine(TextView process_command_line, TextView engine_name,
                                 TextView engine_folder) {
  const Text line = WithExplicitExtension(text::CutAtNul(process_command_line), engine_name);
  const Text raw_args = install::SplitCommand(line).arguments;

  CommandLineParts parts;
  const size_t p = text::ToUpper(raw_args).find(kDefinitionFileName);
  if (p == npos) {
    parts.command_args = raw_args;
    parts.setup_folder = Text(engine_folder);
    return parts;
  }
  parts.setup_folder = WithoutTrailingBackslash(text::Trim(TextView(raw_args).substr(0, p)));
  // A bare "KVXset.dat" names the file beside the engine; an empty folder
  // would make every setup file path start at the drive's root.
  if (parts.setup_folder.empty()) parts.setup_folder = Text(engine_folder);
  parts.command_args = text::Trim(TextView(raw_args).substr(p + kDefinitionFileName.size()));
  parts.separate_engine_folder = Text(engine_folder);
  parts.definition_path_given = true;
  return parts;
}

}  // namespace kvx::startup
