/*
 * Writes and reads installed-file entries in which bitness and registration markers follow the
 * library path.
 */
#include "install/installed_entries.h"

namespace kvx::install {

using text::Text;
using text::TextView;

Text InstalledLibraryEntry(TextView path, bool is_64bit, bool no_reg) {
  return Text(path) + (is_64bit ? u"<64BIT>" : u"<32BIT>") + (no_reg ? u"<NOREG>" : u"<YESREG>");
}

Text InstalledEntryPath(TextView entry) {
  Text path(entry);
  for (TextView marker : {u"<YESREG>", u"<NOREG>", u"<64BIT>", u"<32BIT>"}) {
    const size_t at = text::FindNoCase(path, marker);
    if (at != text::npos) path.resize(at);
  }
  return text::Trim(path);
}

InstalledLibrary ParseInstalledLibrary(TextView entry) {
  // An entry that carries both bitness markers is read as 32-bit. Any entry without <NOREG> is
  // marked for unregistering.
  return {InstalledEntryPath(entry),
          text::ContainsNoCase(entry, u"<64BIT>") && !text::ContainsNoCase(entry, u"<32BIT>"),
          !text::ContainsNoCase(entry, u"<NOREG>")};
}

}  // namespace kvx::install
