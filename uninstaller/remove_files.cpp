#include "uninstaller/remove_files.h"

#include <vector>

#include "install/installed_entries.h"

namespace kvx::uninstaller {
namespace {

namespace we = platform::win_error;

// A folder that vanished holds nothing to remove; one that cannot be read may.
bool Listed(UninstallSession& session, TextView pattern, std::vector<platform::FindEntry>& entries) {
  const auto error = session.context.platform.files.Find(pattern, entries);
  if (error == we::kSuccess || error == we::kFileNotFound || error == we::kPathNotFound) return true;
  session.FailedStep(u" - ERROR: could not list: " + Text(pattern) + u" (Error #" +
                     text::FromUInt(error) + u")");
  return false;
}

void RemoveMatching(UninstallSession& session, TextView pattern) {
  const Text folder = FolderOf(pattern);
  auto& files = session.context.files;
  if (session.safety.IsProtectedFolder(folder) || !session.safety.MayRemove(folder + u"\\x")) {
    session.Log(u" - Skipped pattern in a protected place: " + Text(pattern));
    return;
  }
  std::vector<platform::FindEntry> probe;
  if (!Listed(session, pattern, probe)) return;
  fileio::FindOptions options;
  options.patterns = Text(pattern.substr(folder.size() + 1));
  options.kind = fileio::FindKind::kFiles;
  files.FindFiles(folder, options);
  const std::vector<Text> found = files.FoundFiles();
  for (const Text& name : found) {
    const Text path = name.find(u'\\') == Text::npos ? folder + u"\\" + name : name;
    DeleteListedFile(session, path);
  }
}

// A folder line removes the folder with its content, without following links
// inside it and leaving kept files (and so their folders) in place.
void RemoveTree(UninstallSession& session, const Text& folder) {
  std::vector<platform::FindEntry> entries;
  if (!Listed(session, folder + u"\\*", entries)) return;
  for (const auto& entry : entries) {
    if (entry.name == u"." || entry.name == u"..") continue;
    const Text path = folder + u"\\" + entry.name;
    const bool is_folder = entry.attributes & platform::file_attribute::kDirectory;
    const bool is_link = entry.attributes & platform::file_attribute::kReparsePoint;
    if (is_folder && !is_link) {
      RemoveTree(session, path);
    } else if (is_folder) {
      RemoveFolderIfEmpty(session.context, path);  // the link itself, never what it points to
    } else {
      DeleteListedFile(session, path);
    }
  }
  RemoveFolderIfEmpty(session.context, folder);
}

void RemoveFolderLine(UninstallSession& session, const Text& folder) {
  if (!session.safety.MayRemove(folder)) {
    session.Log(u" - Skipped folder in a protected place: " + folder);
    return;
  }
  const uint32_t attributes = session.context.files.GetAttr(folder);
  if (attributes & platform::file_attribute::kReparsePoint) {
    RemoveFolderIfEmpty(session.context, folder);
    return;
  }
  RemoveTree(session, folder);
}

void RemoveEntry(UninstallSession& session, const Text& entry) {
  if (IsLibraryEntry(entry)) return RemoveLibrary(session, entry);
  const Text path = install::InstalledEntryPath(entry);
  if (HasWildcard(path)) return RemoveMatching(session, path);
  if (session.context.files.FolderExistsU(path)) return RemoveFolderLine(session, path);
  DeleteListedFile(session, path);
}

}  // namespace

bool IsLibraryEntry(TextView entry) {
  const Text path = install::InstalledEntryPath(entry);
  return !HasWildcard(path) &&
         (text::EndsWithNoCase(path, u".DLL") || text::EndsWithNoCase(path, u".OCX"));
}

void RemoveListedFiles(UninstallSession& session) {
  for (const Text& entry : session.data.files) {
    try {
      RemoveEntry(session, entry);
    } catch (const FileError&) {
      session.Failed(entry);
    }
    session.Step();
  }
}

}  // namespace kvx::uninstaller
