#include "uninstaller/path_safety.h"

namespace kvx::uninstaller {
namespace {

namespace sf = platform::special_folder;

constexpr int kProtectedSpecialFolders[] = {
    sf::kDesktop,         sf::kPrograms,           sf::kPersonal,        sf::kStartup,
    sf::kStartMenu,       sf::kDesktopDirectory,   sf::kFonts,           sf::kCommonStartMenu,
    sf::kCommonPrograms,  sf::kCommonStartup,      sf::kCommonDesktopDirectory,
    sf::kAppData,         sf::kLocalAppData,       sf::kCommonAppData,   sf::kWindows,
    sf::kSystem,          sf::kProgramFiles,       sf::kProgramFilesX86, sf::kCommonFiles,
    sf::kCommonDocuments, sf::kProfile};

Text WithoutTrailingBackslash(TextView path) {
  Text trimmed = text::Trim(path);
  while (!trimmed.empty() && trimmed.back() == u'\\') trimmed.pop_back();
  return trimmed;
}

// "C:", "\\server\share" and everything shorter: roots of a volume.
bool IsRoot(TextView path) {
  if (path.size() <= 2) return true;
  if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
    const size_t server_end = path.find(u'\\', 2);
    return server_end == TextView::npos || path.find(u'\\', server_end + 1) == TextView::npos;
  }
  return false;
}

}  // namespace

PathSafety::PathSafety(platform::Platform& platform) : files_(platform.files) {
  auto& system = platform.system;
  for (const Text& folder : {system.GetWindowsDirectory(), system.GetSystemDirectory(),
                             system.GetSystemWow64Directory(), system.GetTempPath()}) {
    if (!folder.empty()) protected_.insert(Key(folder));
  }
  for (int csidl : kProtectedSpecialFolders) {
    Text folder;
    if (system.GetSpecialFolder(csidl, folder) == 0 && !folder.empty()) protected_.insert(Key(folder));
  }
  // Every profile lives beside the user's own.
  Text profile;
  if (system.GetSpecialFolder(sf::kProfile, profile) == 0 && !profile.empty()) {
    protected_.insert(Key(FolderOf(WithoutTrailingBackslash(profile))));
  }
  for (const char16_t* variable : {u"ProgramW6432", u"CommonProgramW6432", u"PUBLIC",
                                   u"ALLUSERSPROFILE", u"SystemDrive", u"SystemRoot"}) {
    if (auto value = system.GetEnvironmentVariable(variable); value && !value->empty())
      protected_.insert(Key(*value));
  }
}

Text PathSafety::Key(TextView path) { return text::ToUpper(WithoutTrailingBackslash(path)); }

bool PathSafety::IsProtectedFolder(TextView path) const {
  const Text key = Key(path);
  return IsRoot(key) || protected_.count(key) != 0;
}

// Asked anew each time: a folder can be swapped for a junction at any moment.
bool PathSafety::IsLink(TextView folder) {
  uint32_t attributes = 0;
  if (files_.GetAttributes(folder, attributes) != 0) attributes = 0;  // missing: nothing to follow
  return (attributes & platform::file_attribute::kReparsePoint) != 0;
}

bool PathSafety::ThroughLink(TextView path) {
  const Text trimmed = WithoutTrailingBackslash(path);
  // Each folder from the volume root down to the path's own folder.
  size_t from = trimmed.size() > 2 && trimmed[0] == u'\\' ? 2 : 0;
  for (size_t at = trimmed.find(u'\\', from); at != Text::npos; at = trimmed.find(u'\\', at + 1)) {
    const TextView folder = TextView(trimmed).substr(0, at);
    if (IsRoot(folder)) continue;
    if (IsLink(folder)) return true;
  }
  return false;
}

}  // namespace kvx::uninstaller
