/*
 * Tells whether the old version's uninstall data already lists a file the upgrade carries over.
 * Covers loads the trimmed files sections of all affected data files on its first call, then
 * compares each path with them, either exactly or through a pattern in the path's own folder.
 */
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

bool EndsFilesSection(const Text& trimmed) {
  return trimmed == u"</UNINSTALLFILES>" || trimmed == u"--SETUPCREATEDFOLDERSFLAG--";
}

// "*.*", "*.dat" or "log*.dat" in the file's own folder covers "log1.dat".
bool PatternCovers(const Text& rest, const Text& name, const Text& extension) {
  // A pattern in a subfolder never covers the file.
  if (text::Contains(rest, u"\\")) return false;
  const Text wildcard_extension = u"*." + extension;
  if (rest == u"*.*" || text::EqualsNoCase(rest, wildcard_extension)) return true;
  const size_t star = rest.find(u"*.");
  return star != Text::npos && star > 0 && text::StartsWithNoCase(name, rest.substr(0, star)) &&
         text::ContainsNoCase(rest, wildcard_extension);
}

}  // namespace

void OldUninstallLines::Load() {
  loaded_ = true;
  for (const auto& path : context_.upgrade.AffectedUninstallFiles) {
    std::vector<Text> lines;
    try {
      lines = ReadLines(context_, path);
    } catch (const FileError&) {
      continue;  // a data file that cannot be read names nothing
    }
    bool inside = false;
    for (const auto& line : lines) {
      const Text trimmed = text::Trim(line);
      // Reading stops at the section's end only for this file, and the opening marker itself is
      // not collected.
      if (inside && EndsFilesSection(trimmed)) break;
      if (inside) lines_.push_back(trimmed);
      inside = inside || trimmed == u"<UNINSTALLFILES>";
    }
  }
}

bool OldUninstallLines::Covers(TextView path, Text& kept_line) {
  if (!loaded_) Load();
  const Text wanted = text::Trim(path);
  const Text folder = FolderOf(wanted), name = LastComponentOf(wanted);
  const size_t dot = name.find_last_of(u'.');
  const Text extension = dot == Text::npos ? Text() : name.substr(dot + 1);
  for (const auto& line : lines_) {
    bool covered = text::EqualsNoCase(line, wanted);
    if (!covered && text::StartsWithNoCase(line, folder) && line.size() > folder.size() + 2 &&
        line[folder.size()] == u'\\' && text::Contains(line, u"*.")) {
      covered = PatternCovers(line.substr(folder.size() + 1), name, extension);
    }
    if (!covered) continue;
    // The first covering line wins. kept_line is set only under impersonation without
    // NANOUPGRADEADMIN; otherwise it keeps whatever the caller passed in.
    if (context_.account.Impersonation && !context_.settings.NANOUPGRADEADMIN) kept_line = line;
    return true;
  }
  return false;
}

}  // namespace kvx::install::upgrade
