// Which installed version this run meets: the same version, a listed version
// to upgrade or patch, or another version that blocks the install.
#include <optional>

#include "install/installed_versions_internal.h"
#include "ui/lang_text.h"

namespace kvx::install {
namespace {

using namespace installed;

constexpr int kPerUserPatchTargetText = 26;
// Listing stops once more than this many entries are gathered, so at 5 or more.
constexpr size_t kEnoughPatchTargets = 4;

bool IsSameVersion(const EngineContext& context, const InstalledEntry& entry) {
  const auto& s = context.settings;
  // Either the name and version joined without a separator, or the name and the trimmed version in
  // their own fields, compared without case.
  return text::EqualsNoCase(entry.displayName, s.NAME + s.VERSION) ||
         (text::EqualsNoCase(entry.displayName, s.NAME) &&
          text::EqualsNoCase(entry.displayVersion, text::Trim(s.VERSION)));
}

// A standard user may remove only an all-users installation that was made
// for them or that such a user may change.
bool MayRemoveAllUsersInstall(const EngineContext& context, const InstalledEntry& entry) {
  if (!IsStandardUserInstall(context)) return true;
  if (!entry.ownInstall) return false;
  const int mode = entry.installMode;
  // Mode 3 is removable by any standard user. Mode 1 needs the same logged-on user, and modes 2
  // and 100 need a treated administrator with the same install account.
  if (mode == 3) return true;
  if (mode == 1) return SameAccount(entry.loggedOnUser, context.account.LoggedOnUser);
  return IsTreatedAdministrator(context) && (mode == 2 || mode == 100) &&
         SameAccount(entry.installAccount, context.account.AccountName);
}

std::optional<InstalledEntry> FindSameVersion(const EngineContext& context) {
  // Entries under the current user are tried first. All-users entries follow only if the user may
  // remove them.
  for (const auto& entry : context.InstalledEntries) {
    if (UnderCurrentUser(entry) && IsSameVersion(context, entry)) return entry;
  }
  for (const auto& entry : context.InstalledEntries) {
    if (!UnderCurrentUser(entry) && IsSameVersion(context, entry) &&
        MayRemoveAllUsersInstall(context, entry)) {
      return entry;
    }
  }
  return std::nullopt;
}

struct Candidate {
  const InstalledEntry* entry = nullptr;
  const PatchTarget* listed = nullptr;
};

bool IsListedVersion(const InstalledEntry& entry, TextView listed) {
  // Example: display name "Foo" with version "2.0" matches a listed "Foo 2.0" as well as a listed
  // "Foo".
  return text::EqualsNoCase(entry.displayName, listed) ||
         text::EqualsNoCase(entry.displayName + u" " + entry.displayVersion, listed);
}

// The user's own installation wins over an all-users one.
Candidate FindListedCandidate(const EngineContext& context) {
  Candidate all_users;
  for (const auto& listed : context.settings.PatchTargets) {
    for (const auto& entry : context.InstalledEntries) {
      if (!IsListedVersion(entry, listed.version)) continue;
      if (UnderCurrentUser(entry)) return {&entry, &listed};
      // Keeps the first all-users match in list order, used only if no current-user match turns
      // up.
      if (!all_users.entry) all_users = {&entry, &listed};
    }
  }
  return all_users;
}

const InstalledEntry* FirstPatchTarget(const EngineContext& context) {
  for (const auto& entry : context.InstalledEntries) {
    if (UnderCurrentUser(entry)) return &entry;
  }
  // Without a current-user entry, the first entry found is taken.
  return context.InstalledEntries.empty() ? nullptr : &context.InstalledEntries.front();
}

Text RunCommandOfListed(const EngineContext& context, TextView key_name) {
  for (const auto& listed : context.settings.PatchTargets) {
    if (text::EqualsNoCase(listed.version, key_name)) return listed.run_command;
  }
  return Text();
}

// A patch made for administrators may not change a standard user's own
// installation, nor may an elevated run change it.
[[noreturn]] void RefusePerUserPatchTarget(EngineContext& context) {
  if (context.account.FirstReadAllowNonAdmin == 1) {
    const Text message = ui::LangText(context, kPerUserPatchTargetText);
    EndSearch(context, {message,
                        u"Cannot run as Administrator from your account - simply re-run as a "
                        u"non-admin.",
                        message, ExitCode::kRunWithoutElevation});
  }
  const Text message =
      u"Error: This update patch detected a version that was installed without administrator "
      u"credentials (a nonadmin installing as themselves) but yet this update patch was created "
      u"to not allow for the same. This version cannot be patched by this update.";
  EndSearch(context, {message, message, u"", ExitCode::kRunWithoutElevation});
}

void FindPatchTarget(EngineContext& context) {
  auto& entries = context.InstalledEntries;
  entries.clear();
  for (const auto& listed : context.settings.PatchTargets) {
    // Each listed version is looked up as an exact uninstall subkey, keeping only this program's
    // own installs.
    FindInstalledEntries(context, listed.version, true, true);
    if (entries.size() > kEnoughPatchTargets) break;
  }
  const InstalledEntry* chosen = FirstPatchTarget(context);
  if (chosen) {
    // The run command comes from the listed version whose text equals the chosen entry's key name.
    // Otherwise it is empty.
    context.settings.ExternalUpgradeCommand = RunCommandOfListed(context, chosen->keyName);
    // A per-user installation is refused unless this run is itself a standard-user install.
    if (UnderCurrentUser(*chosen) && !IsStandardUserInstall(context)) {
      RefusePerUserPatchTarget(context);
    }
  }
  TakeChosenEntry(context, chosen);
}

// The program under its own name first, then listed versions named otherwise.
void FindProgramEntries(EngineContext& context, bool with_listed) {
  const auto& s = context.settings;
  context.InstalledEntries.clear();
  FindInstalledEntries(context, s.NAME, false, false);
  if (!with_listed) return;
  for (const auto& listed : s.PatchTargets) {
    // Listed versions that begin with NAME were already found by the NAME prefix search.
    if (!text::StartsWithNoCase(listed.version, s.NAME)) {
      FindInstalledEntries(context, listed.version, false, false);
    }
  }
}

// True when the same version was removed and the search must start again.
bool FindUpgradeTarget(EngineContext& context) {
  FindProgramEntries(context, true);
  const auto same = FindSameVersion(context);
  if (same) {
    // The same version is removed, and true makes FindInstalledVersion search again from scratch.
    RemoveSameVersion(context, *same);
    return true;
  }
  Candidate candidate;
  if (!context.InstalledEntries.empty()) candidate = FindListedCandidate(context);
  if (candidate.listed) context.settings.ExternalUpgradeCommand = candidate.listed->run_command;
  // Passing whether a candidate exists decides whether other-version blocks still apply.
  ApplyVersionBlocks(context, candidate.entry != nullptr);
  TakeChosenEntry(context, candidate.entry);
  return false;
}

bool FindApplicationConflicts(EngineContext& context) {
  FindProgramEntries(context, false);
  const auto same = FindSameVersion(context);
  if (same) {
    RemoveSameVersion(context, *same);
    return true;
  }
  ApplyVersionBlocks(context, false);
  return false;
}

bool SearchOnce(EngineContext& context) {
  const Text& type = context.settings.DeclaredType;
  if (text::EqualsNoCase(type, u"Patch")) {
    FindPatchTarget(context);
    return false;
  }
  if (text::EqualsNoCase(type, u"ApplicationWithUpgradeSupport") ||
      text::EqualsNoCase(type, u"UpgradeOnly")) {
    return FindUpgradeTarget(context);
  }
  return FindApplicationConflicts(context);
}

}  // namespace

void FindInstalledVersion(EngineContext& context) {
  // Repeats while a search removed the same version. The entry list is rebuilt on each pass.
  while (SearchOnce(context)) {
  }
}

}  // namespace kvx::install
