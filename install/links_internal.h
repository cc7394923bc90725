// The pieces of the shortcut phase: where a link goes, the link file it gets
// and the writers of .lnk and .url files.
#pragma once

#include <optional>

#include "core/engine_context.h"

namespace kvx::install::links {

using definition::LinkItem;
using text::Text;
using text::TextView;

// A location keyword and the shell folder it stands for.
struct LocationKeyword {
  const char16_t* word;      // upper case, as found in the location
  int csidl;
  const char16_t* log_name;  // " - Link is for " + this
  bool all_users;
};

// A link's location cut into keyword and subfolder part, or a plain folder.
struct LinkLocation {
  const LocationKeyword* keyword = nullptr;  // null: `folder` is the whole location
  Text subfolder;  // text after the keyword, original case, no trailing backslash
  Text folder;     // without keyword: the location, no trailing backslash
  Text upper;      // the trimmed, upper-cased location
};

// The installed uninstaller's full path.
Text UninstallerPath(const EngineContext& context);

// The keywords in the order they are tested; a later match replaces an earlier one.
const LocationKeyword* FindKeyword(TextView upper_location);
LinkLocation ParseLocation(TextView location);
bool IsProgramsKeyword(const LocationKeyword* keyword);

// The user cleared a visible check box that covers this location.
bool LocationVetoed(const EngineContext& context, const LinkLocation& location);

// The keyword's special folder from the shell, read in the logged-on user's
// identity when the engine works for a standard user; Windows' older places
// when the shell names none. No trailing backslash.
Text KeywordFolder(EngineContext& context, const LocationKeyword& keyword);

// The Programs-menu folder for a link without subfolder: a group named after
// the program when it has several links there, the installed program's group
// for a patch.
Text ProgramGroupFolder(EngineContext& context, const Text& programs_folder, int same_keyword_links,
                        bool uninstaller_link);

// The link file to write: the wanted name, the wanted name after removing a
// link that carries the program's name, or the first free "name (n)"; nothing
// when none is free. Logs what it decided.
std::optional<Text> FreeLinkFile(EngineContext& context, const Text& folder, const Text& name,
                                 TextView extension);

// Writes a .url file (is_url) or a shell link; true when the writer succeeded.
bool InternetShortcut(EngineContext& context, TextView link_file, const LinkItem& link,
                      TextView working_folder, bool is_url);

// The shell-link writer: description from the file name, the target's folder
// as the default working folder. False without a link path or target.
bool CreateShellLink(EngineContext& context, TextView link_file, TextView target,
                     TextView working_folder, TextView arguments, TextView icon_file,
                     int icon_index, int show_command);

}  // namespace kvx::install::links
