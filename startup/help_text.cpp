/*
 * Holds the fixed lines of the command-line help and joins them into one text for the help message
 * box.
 */
#include "startup/help_text.h"

#include <iterator>

namespace kvx::startup {
namespace {

constexpr const char16_t* kHelpLines[] = {
    u"This installer was created with KVX Setup (https://www.kvxsetup.example)",
    u"",
    u"Command-line switches:",
    u"/PASSIVE - Perform passive install (just notice stating it's installing)",
    u"/SILENT or /QUIET - Perform fully silent install",
    u"/NORESTART - For passive/silent installs, never auto restart the computer",
    u"/NOAUTORUN - For passive/silent installs, do not auto run program at end of install",
    u"/D=\"some path\" - For non-patch installs, specifies a different default installation "
    u"folder",
    u"/SHOWLOG - Keep log file and show when installer closes",
    u"/ALLUSERS - Change all shortcuts to be for all users on the computer",
    u"/CURRENTUSER - Change all shortcuts to be for the current user only",
    u"/SRN - Do not create a system restore point before install",
    u"/SRY - Attempt to create a system restore point before install",
    u"/BYPASSCHECKS - Bypass most prerequisite checks",
    u"/NOERRORFILE - Ignore all file-related errors",
    u"/LANGFORCE:languagename - Specifies a language to use for display if available/able "
    u"(i.e. /LANGFORCE:english)",
    u"/DIAG - Create and show a diagnostic log",
};

}  // namespace

text::Text HelpText() {
  // The first line seeds the text, and each later line is preceded by CR LF, so no separator
  // trails. An empty entry becomes a blank line: "a", "", "b" give "a\r\n\r\nb". This relies on
  // the table never being empty.
  text::Text out = kHelpLines[0];
  for (size_t i = 1; i < std::size(kHelpLines); ++i) out.append(u"\r\n").append(kHelpLines[i]);
  return out;
}

}  // namespace kvx::startup
