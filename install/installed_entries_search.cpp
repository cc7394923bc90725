// The Add/Remove Programs entries that may be an earlier installation of the
// program: every hive and view the uninstall key can live in, each entry's
// folder and uninstall data file, and the account that installed it.
#include <algorithm>
#include <optional>

#include "core/path_parts.h"
#include "checks/impersonation.h"
#include "install/installed_versions.h"
#include "install/registry_access.h"
#include "install/uninstall_data_internal.h"

namespace kvx::install {
namespace {

namespace rt = platform::reg_type;
using platform::RegistryView;
using text::Text;
using text::TextView;

// Read as a subkey of whichever hive and view the pass names. Each entry key is this path plus "\"
// plus the subkey name.
constexpr char16_t kUninstallKey[] = u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL";
// Stands in for a missing DisplayName while listing subkeys. MatchesProgram rejects it, so such
// keys never become entries.
constexpr char16_t kNoData[] = u"<NODATA>";
// Display names containing this text, compared without case, are excluded as installed patches.
constexpr char16_t kPatchMark[] = u"- UPDATE: ";
// Marks where the program path in an uninstall command ends. SplitOwnUninstallCommand and
// EntryFolder both search for it without case.
constexpr char16_t kProgramEnd[] = u".exe";

// One reading of the uninstall key. Inside the impersonation bracket the
// logged-on user's own hive is read; its entries still lie under
// HKEY_CURRENT_USER.
struct Pass {
  // The hive actually queried.
  RegistryRoot hive;
  // The hive recorded in the entry. It differs from hive only for the impersonated pass, which
  // reports kCurrentUser.
  RegistryRoot root;
  RegistryView view;
  // Set only on the thread-user-hive pass; FindInstalledEntries runs that pass inside the
  // impersonation bracket.
  bool impersonated = false;
};

// Passes come in order: local machine 32-bit view, then current user (the impersonated user's hive
// first when wanted). The same follows in the 64-bit view on 64-bit Windows only. That gives 2 or
// 3 passes on 32-bit Windows and 4 or 6 on 64-bit.
std::vector<Pass> Passes(const EngineContext& context) {
  std::vector<Pass> passes;
  const bool user_hive = checks::ImpersonationWanted(context);
  auto add_current_user = [&](RegistryView view) {
    if (user_hive) {
      passes.push_back({RegistryRoot::kThreadUserHive, RegistryRoot::kCurrentUser, view, true});
    }
    passes.push_back({RegistryRoot::kCurrentUser, RegistryRoot::kCurrentUser, view});
  };
  passes.push_back({RegistryRoot::kLocalMachine, RegistryRoot::kLocalMachine, RegistryView::k32});
  add_current_user(RegistryView::k32);
  if (context.system.Is64BitWindows) {
    passes.push_back({RegistryRoot::kLocalMachine, RegistryRoot::kLocalMachine, RegistryView::k64});
    add_current_user(RegistryView::k64);
  }
  return passes;
}

// Unreadable keys and values count as absent.
std::optional<platform::RegistryValue> ReadValue(EngineContext& context, const Pass& pass,
                                                 TextView key, TextView name) {
  platform::RegistryValue value;
  // Any nonzero status is treated as a missing value.
  if (context.platform.registry.QueryValue(pass.hive, key, name, pass.view, value) != 0) {
    return std::nullopt;
  }
  return value;
}

Text ReadText(EngineContext& context, const Pass& pass, TextView key, TextView name) {
  const auto value = ReadValue(context, pass, key, name);
  // Only string and expandable string types are read; any other type gives empty text. Text after
  // an embedded NUL is dropped before trimming.
  if (!value || (value->type != rt::kSz && value->type != rt::kExpandSz)) return Text();
  return text::Trim(text::CutAtNul(value->AsText()));
}

int16_t ReadInstallMode(EngineContext& context, const Pass& pass, TextView key) {
  const auto value = ReadValue(context, pass, key, u"KVXSetupInstallMode");
  // A DWORD shorter than 4 bytes, or a value of another type, reads as mode 0. ReadDataFileAccount
  // then tries the data file.
  if (!value || value->type != rt::kDword || value->data.size() < 4) return 0;
  return static_cast<int16_t>(value->AsDword());
}

struct Candidate {
  Text key_name;
  Text display_name;
};

std::vector<Candidate> Candidates(EngineContext& context, const Pass& pass, TextView wanted,
                                  bool exact_key) {
  const Text base = Text(kUninstallKey) + u"\\";
  // With exact_key, wanted is the subkey name itself. A subkey whose DisplayName is missing or
  // empty yields no candidate.
  if (exact_key) {
    Text display_name = ReadText(context, pass, base + Text(wanted), u"DisplayName");
    if (display_name.empty()) return {};
    return {{Text(wanted), display_name}};
  }
  std::vector<Text> names;
  // When the uninstall key cannot be listed, the pass yields no candidates.
  if (context.platform.registry.EnumKeys(pass.hive, kUninstallKey, pass.view, names) != 0) {
    return {};
  }
  std::vector<Candidate> candidates;
  for (Text& name : names) {
    Text display_name = ReadText(context, pass, base + name, u"DisplayName");
    candidates.push_back({std::move(name), display_name.empty() ? Text(kNoData) : display_name});
  }
  return candidates;
}

// An installed patch carries "- Update: " in its display name.
bool MatchesProgram(TextView display_name, TextView wanted) {
  // wanted is trimmed and must be a prefix of the display name. Example: wanted " Foo " matches
  // "Foo 2.0" and "FooBar", but not "Foo - Update: 3".
  return display_name != kNoData && text::StartsWithNoCase(display_name, text::Trim(wanted)) &&
         !text::ContainsNoCase(display_name, kPatchMark);
}

Text WithoutQuotes(TextView path) { return text::Trim(text::ReplaceAll(path, u"\"", u"")); }

// The uninstaller ends at its ".exe" (and the quote or blank after it); the
// uninstall data file follows. The quotes our own entries put around the
// uninstaller are no part of either path.
void SplitOwnUninstallCommand(InstalledEntry& entry) {
  const Text lower = text::ToLower(entry.uninstallCommand);
  // Only commands containing both "kvxun" and ".dat", in any case, count as this program's own
  // installs. Only those are split and have account data read.
  entry.ownInstall = text::Contains(lower, u"kvxun") && text::Contains(lower, u".dat");
  if (!entry.ownInstall) return;
  const size_t at = text::FindNoCase(entry.uninstallCommand, kProgramEnd);
  if (at == text::npos) return;
  const size_t cut = std::min(at + 5, entry.uninstallCommand.size());
  entry.uninstallerPath = WithoutQuotes(TextView(entry.uninstallCommand).substr(0, cut));
  entry.dataPath = WithoutQuotes(TextView(entry.uninstallCommand).substr(cut));
}

// Assumes line starts with key. Callers check that first with StartsWithNoCase.
Text ValueAfter(TextView line, TextView key) { return text::Trim(line.substr(key.size())); }

// The uninstall data file tells what the Add/Remove entry may not: how and
// for whom that installation ran.
void ReadDataFileAccount(EngineContext& context, InstalledEntry& entry) {
  fileio::TextEncoding encoding = fileio::TextEncoding::kAnsi;
  uninstall_data::Lines lines;
  try {
    lines = uninstall_data::ReadTextLines(context, entry.dataPath, &encoding);
  } catch (const FileError&) {
    // An unreadable data file leaves the registry values as they are, and dataEncoding is left
    // unset.
    return;
  }
  entry.dataEncoding = static_cast<int32_t>(encoding);
  // The file is scanned only when the registry lacked the mode, the logged-on user or the install
  // account. The encoding is recorded either way.
  if (entry.installMode != 0 && !entry.loggedOnUser.empty() && !entry.installAccount.empty()) {
    return;
  }
  // The scan stops at </PROGRAMINFO>. Any matching line overwrites the registry value for its
  // field, and a later line overwrites an earlier one.
  for (const Text& raw : lines) {
    const Text line = text::Trim(raw);
    if (text::EqualsNoCase(line, u"</PROGRAMINFO>")) break;
    if (text::StartsWithNoCase(line, u"USEDINSTALLMODE:")) {
      entry.installMode =
          static_cast<int16_t>(text::LeadingInteger(ValueAfter(line, u"USEDINSTALLMODE:")));
    } else if (text::StartsWithNoCase(line, u"LOGGEDON_USER_ACCOUNT:")) {
      entry.loggedOnUser = ValueAfter(line, u"LOGGEDON_USER_ACCOUNT:");
    } else if (text::StartsWithNoCase(line, u"INSTALLED_UNDER_USER:")) {
      entry.installAccount = ValueAfter(line, u"INSTALLED_UNDER_USER:");
    }
  }
}

void ReadInstallAccount(EngineContext& context, const Pass& pass, TextView key,
                        InstalledEntry& entry) {
  entry.installMode = ReadInstallMode(context, pass, key);
  entry.loggedOnUser = ReadText(context, pass, key, u"KVXSetupInstallLOUser");
  entry.installAccount = ReadText(context, pass, key, u"KVXSetupInstallUser");
  // The registry values are read first. The data file is consulted only when it exists.
  if (context.files.FileExistsU(entry.dataPath)) ReadDataFileAccount(context, entry);
}

// InstallLocation, else the folder of the data file or of the program.
Text EntryFolder(TextView location, const InstalledEntry& entry) {
  Text folder(location);
  // One trailing backslash is dropped so folders compare and join without a doubled separator.
  if (text::EndsWith(folder, u"\\")) folder.pop_back();
  if (folder.empty()) {
    if (entry.ownInstall) {
      folder = text::FolderOf(entry.dataPath);
    } else {
      const size_t at = text::FindNoCase(entry.uninstallCommand, kProgramEnd);
      // The command is cut just after the dot of ".exe". Arguments following the program then
      // cannot affect the folder. Without ".exe" the whole command is used.
      folder = text::FolderOf(
          TextView(entry.uninstallCommand).substr(0, at == text::npos ? text::npos : at + 1));
    }
  }
  return text::ReplaceAll(folder, u"\"", u"");
}

std::optional<InstalledEntry> ReadEntry(EngineContext& context, const Pass& pass,
                                        const Candidate& candidate) {
  const Text key = Text(kUninstallKey) + u"\\" + candidate.key_name;
  InstalledEntry entry;
  entry.uninstallCommand = ReadText(context, pass, key, u"UninstallString");
  // Keys without an UninstallString are skipped.
  if (entry.uninstallCommand.empty()) return std::nullopt;
  // The reported root, not the queried hive, so entries found while impersonating read as
  // current-user entries.
  entry.root = pass.root;
  entry.keyName = candidate.key_name;
  entry.displayName = candidate.display_name;
  SplitOwnUninstallCommand(entry);
  if (entry.ownInstall) ReadInstallAccount(context, pass, key, entry);
  entry.displayVersion = ReadText(context, pass, key, u"DisplayVersion");
  entry.folder = EntryFolder(ReadText(context, pass, key, u"InstallLocation"), entry);
  return entry;
}

// A removed installation can leave its entry behind.
bool StillInstalled(EngineContext& context, const InstalledEntry& entry, bool own_only) {
  // The folder must exist. An own install also needs its data file, and other entries are kept
  // only when own_only is false.
  if (!context.files.FolderExistsU(entry.folder)) return false;
  if (entry.ownInstall) return context.files.FileExistsU(entry.dataPath);
  return !own_only;
}

void SearchPass(EngineContext& context, const Pass& pass, TextView wanted, bool exact_key,
                bool own_only) {
  for (const Candidate& candidate : Candidates(context, pass, wanted, exact_key)) {
    // The limit is checked before each candidate against the shared list, which builds up across
    // all passes and calls.
    if (context.InstalledEntries.size() >= kMaxInstalledEntries) return;
    if (!MatchesProgram(candidate.display_name, wanted)) continue;
    auto entry = ReadEntry(context, pass, candidate);
    if (entry && StillInstalled(context, *entry, own_only)) {
      context.InstalledEntries.push_back(std::move(*entry));
    }
  }
}

}  // namespace

// Results are appended to context.InstalledEntries without clearing it; the callers clear it
// first.
void FindInstalledEntries(EngineContext& context, TextView wanted, bool exact_key, bool own_only) {
  for (const Pass& pass : Passes(context)) {
    if (!pass.impersonated) {
      SearchPass(context, pass, wanted, exact_key, own_only);
      continue;
    }
    checks::StartImpersonation(context);
    SearchPass(context, pass, wanted, exact_key, own_only);
    // EndImpersonation is called only when Impersonating reports that impersonation is active.
    if (checks::Impersonating(context)) checks::EndImpersonation(context);
  }
}

}  // namespace kvx::install
