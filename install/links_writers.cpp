// The writers of link files: shell links (.lnk) and internet shortcuts (.url).
#include "install/links_internal.h"
#include "core/path_parts.h"

namespace kvx::install::links {
namespace {

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL; the definition writes "5" for it

Text UrlFileText(const LinkItem& link) {
  Text content = u"[InternetShortcut]\r\nURL=" + link.target + u"\r\n";
  if (!link.icon_index.empty()) content += u"IconIndex=" + link.icon_index + u"\r\n";
  if (!link.icon_file.empty()) content += u"IconFile=" + link.icon_file + u"\r\n";
  return content;
}

bool WriteUrlFile(EngineContext& context, TextView link_file, const LinkItem& link) {
  try {
    // In the run's default text encoding, with its byte-order mark.
    context.files.WriteTextFile(link_file, UrlFileText(link));
    return true;
  } catch (const FileError&) {
    return false;  // the caller's existence check reports it
  }
}

// IShellLink knows normal, maximised and minimised windows; the definition's
// "5" (show) means a normal one.
int ShowCommand(TextView window_state) {
  const auto state = static_cast<int>(text::LeadingInteger(window_state));
  return state == 3 || state == 7 ? state : kShowNormal;
}

// The file name without its folder and without everything from ".LNK" on.
Text Description(TextView link_file) {
  const size_t slash = link_file.rfind(u'\\');
  Text name(slash == text::npos ? link_file : link_file.substr(slash + 1));
  const size_t extension = text::ToUpper(name).find(u".LNK");
  if (extension != text::npos) name.resize(extension);
  return name;
}

}  // namespace

bool InternetShortcut(EngineContext& context, TextView link_file, const LinkItem& link,
                      TextView working_folder, bool is_url) {
  if (is_url) return WriteUrlFile(context, link_file, link);
  return CreateShellLink(context, link_file, link.target, working_folder, link.arguments,
                         link.icon_file, static_cast<int>(text::LeadingInteger(link.icon_index)),
                         ShowCommand(link.window_state));
}

bool CreateShellLink(EngineContext& context, TextView link_file, TextView target,
                     TextView working_folder, TextView arguments, TextView icon_file,
                     int icon_index, int show_command) {
  if (link_file.empty() || target.empty()) return false;
  platform::ShellLinkData data;
  data.target = Text(target);
  data.arguments = Text(arguments);
  data.working_folder = working_folder.empty() ? text::FolderOf(target) : Text(working_folder);
  if (!icon_file.empty()) {
    data.icon_path = Text(icon_file);
    data.icon_index = icon_index;
  }
  data.show_command = show_command;
  data.description = Description(link_file);
  return context.platform.shell.CreateShellLink(link_file, data) == platform::win_error::kSuccess;
}

}  // namespace kvx::install::links
