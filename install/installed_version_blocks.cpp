// Another version of the program stands in the way of this one unless
// several versions may be installed side by side.
#include "install/file_versions.h"
#include "install/installed_versions_internal.h"
#include "ui/lang_text.h"

namespace kvx::install::installed {
namespace {

// Language text numbers for ui::LangText. Their %1 is replaced by the entry's title.
constexpr int kNewerVersionText = 98;
constexpr int kOtherVersionText = 99;

bool BlocksApply(const EngineContext& context) {
  const auto& s = context.settings;
  // Both bypass switches are found as substrings anywhere in the uppercased arguments, so their
  // case does not matter.
  const Text args = text::ToUpper(s.CommandArgs);
  return !context.InstalledEntries.empty() && !s.ALLOWMULTIPLEVERSIONS &&
         !text::Contains(args, u"/BYPASSCHECKS") && !text::Contains(args, u"/NOVERSBLOCK");
}

// A standard user's run is not concerned with all-users installations that
// other accounts made.
bool Counts(const EngineContext& context, const InstalledEntry& entry) {
  if (UnderCurrentUser(entry) || !IsStandardUserInstall(context)) return true;
  const int mode = entry.installMode;
  // Mode 3 always counts. Mode 1 counts for the same logged-on user, and modes 2 and 100 count
  // only for a treated administrator.
  if (mode == 3) return true;
  if (mode == 1 && SameAccount(entry.loggedOnUser, context.account.LoggedOnUser)) return true;
  return IsTreatedAdministrator(context) && (mode == 2 || mode == 100);
}

const InstalledEntry* FirstNewer(EngineContext& context) {
  const Text version = text::Trim(context.settings.VERSION);
  if (version.empty()) return nullptr;
  for (const auto& entry : context.InstalledEntries) {
    if (!Counts(context, entry) || entry.displayVersion.empty()) continue;
    Text installed = entry.displayVersion;
    Text ours = version;
    // Copies are passed, so the entry and the setting stay unchanged whatever CompareVersions does
    // with its arguments.
    if (CompareVersions(context, installed, ours, true) == kSourceNewer) return &entry;
  }
  return nullptr;
}

const InstalledEntry* FirstCounting(const EngineContext& context) {
  for (const auto& entry : context.InstalledEntries) {
    if (Counts(context, entry)) return &entry;
  }
  return nullptr;
}

Text EntryTitle(const InstalledEntry& entry) {
  // Example: "Foo" with version "2.0" gives "Foo [2.0]". "Foo 2.0" with version "2.0" stays "Foo
  // 2.0".
  if (entry.displayVersion.empty() ||
      text::ContainsNoCase(entry.displayName, entry.displayVersion)) {
    return entry.displayName;
  }
  return entry.displayName + u" [" + entry.displayVersion + u"]";
}

[[noreturn]] void Block(EngineContext& context, const InstalledEntry& entry, int text_number) {
  const Text message =
      text::ReplaceAll(ui::LangText(context, text_number), u"%1", EntryTitle(entry));
  EndSearch(context, {message, u"Another version of the software is already installed.", message,
                      ExitCode::kNewerVersionInstalled});
}

}  // namespace

void ApplyVersionBlocks(EngineContext& context, bool candidate_found) {
  if (!BlocksApply(context)) return;
  // The newer-version block is checked even when an upgrade candidate was found.
  if (const InstalledEntry* newer = FirstNewer(context)) Block(context, *newer, kNewerVersionText);
  // With a candidate, other older versions do not block.
  if (candidate_found) return;
  if (const InstalledEntry* other = FirstCounting(context))
    Block(context, *other, kOtherVersionText);
}

}  // namespace kvx::install::installed
