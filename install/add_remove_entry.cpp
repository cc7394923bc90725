/*
 * Builds the program's Add/Remove Programs registry entry and writes it. AddRemoveValues gathers
 * the named values in write order through ValueList, which drops empty text and anything that does
 * not look like a web address. WriteAddRemoveEntry first chooses the registry view, root and key.
 * It then journals a delete only for a key that was not already there, creates the key, writes
 * every value and queues the uninstaller's delete line.
 */
#include "install/add_remove_entry.h"
#include "core/run_decisions.h"

#include "install/install_failure.h"
#include "install/install_journal.h"
#include "install/uninstall_data.h"
#include "install/uninstaller_commands.h"

namespace kvx::install {
namespace {

namespace rt = platform::reg_type;

bool IsWebAddress(TextView value) {
  const Text upper = text::ToUpper(value);
  return text::StartsWith(upper, u"HTTP") || text::StartsWith(upper, u"WWW");
}

class ValueList {
 public:
  void String(TextView name, TextView value) {
    values_.push_back({Text(name), RegistryData::FromText(value), rt::kSz});
  }
  void Number(TextView name, int32_t value) {
    values_.push_back({Text(name), RegistryData::FromNumber(value), rt::kDword});
  }
  void TextIfSet(TextView name, TextView value) {
    if (!value.empty()) String(name, value);
  }
  void WebAddress(TextView name, TextView value) {
    if (IsWebAddress(value)) String(name, value);
  }
  std::vector<AddRemoveValue> Take() { return std::move(values_); }

 private:
  std::vector<AddRemoveValue> values_;
};

Text DisplayName(const EngineContext& context) {
  // A patch install shows the found version first, as "<found> - Update: <name with version>"; any
  // other install shows just the name with its version.
  if (!IsPatchInstall(context)) return NameWithVersion(context);
  return context.settings.FoundVersion + u" - Update: " + NameWithVersion(context);
}

}  // namespace

Text AddRemoveKey(const EngineContext& context) {
  return kUninstallKeyBase + NameWithVersion(context);
}

RegistryRoot AddRemoveRoot(const EngineContext& context) {
  // Only a scope of exactly 1 selects HKEY_LOCAL_MACHINE; every other value, 0 included, falls to
  // HKEY_CURRENT_USER.
  return context.account.InstallScope == 1 ? RegistryRoot::kLocalMachine
                                           : RegistryRoot::kCurrentUser;
}

std::vector<AddRemoveValue> AddRemoveValues(const EngineContext& context) {
  const auto& settings = context.settings;
  const auto& publisher = context.items.publisher;
  const auto& account = context.account;
  ValueList values;
  values.String(u"DisplayName", DisplayName(context));
  // Patch installs write no DisplayVersion.
  if (!IsPatchInstall(context)) values.String(u"DisplayVersion", text::Trim(settings.VERSION));
  values.String(u"UninstallString", UninstallString(context.records.UninstallerPath,
                                                    context.records.UninstallDataPath));
  values.TextIfSet(u"DisplayIcon", settings.ARPICON);
  values.TextIfSet(u"Publisher", publisher.PUBLISHER);
  values.WebAddress(u"URLInfoAbout", publisher.PUBLISHERURL);
  values.WebAddress(u"HelpLink",
                    publisher.SUPPORTURL.empty() ? publisher.PUBLISHERURL : publisher.SUPPORTURL);
  values.Number(u"NoModify", 1);
  values.Number(u"NoRepair", 1);
  // Rounding is half to even, so 2.5 KB becomes 2 and 3.5 KB becomes 4; a result of 0 writes no
  // EstimatedSize.
  const double kilobytes = text::RoundHalfEven(context.files.InstalledKilobytes());
  if (kilobytes > 0) values.Number(u"EstimatedSize", static_cast<int32_t>(kilobytes));
  values.String(u"InstallLocation", context.folders.ProgramFolder + u"\\");
  values.Number(u"KVXSetupInstallMode", account.InstallMode);
  values.String(u"KVXSetupInstallUser", text::Trim(account.AccountName));
  values.String(u"KVXSetupInstallLOUser", text::Trim(account.LoggedOnUser));
  return values.Take();
}

void WriteAddRemoveEntry(EngineContext& context) {
  // Without an uninstaller nothing is written, journaled or recorded.
  if (UninstallerName(context.settings).empty()) return;
  // This must run before CurrentRegistryView is read for the view marker below.
  SetInstallRegistryView(context);
  const RegistryRoot root = AddRemoveRoot(context);
  const Text key = AddRemoveKey(context);
  // The view marker sends the uninstaller's deletion to the view the entry is
  // in, which for a 64-bit install need not be the view its statements used.
  const TextView view_tag =
      context.CurrentRegistryView == platform::RegistryView::k64 ? u"[64BIT]" : u"[32BIT]";
  const TextView root_name =
      root == RegistryRoot::kLocalMachine ? u"HKEY_LOCAL_MACHINE\\" : u"HKEY_CURRENT_USER\\";
  Text undo = u"DELETEKEY:" + Text(view_tag) + Text(root_name) + key;
  // An entry that is already there (the same version again) is not this run's to remove.
  if (!RegistryKeyExists(context, root, key)) JournalLine(context, journal::kRegistryUndo, undo);
  // Without its entry the program could not be removed from Windows' list:
  // the install fails and is undone.
  if (const int error = CreateRegistryKey(context, root, key); error != 0) {
    context.log.LogEvent(u"ERROR: The Add/Remove Programs entry could not be created (Error #" +
                         text::FromInt(error) + u")");
    EndFailedInstallation(context);
  }
  for (const auto& value : AddRemoveValues(context)) {
    uint32_t type = value.type;
    WriteRegistryValue(context, root, key, value.name, value.data, type);
  }
  // The delete line is recorded even when the key existed before, so the uninstaller removes the
  // entry either way; only the rollback journal skips a key that was already there.
  context.records.UninstallRegistryLines.push_back(std::move(undo));
}

}  // namespace kvx::install
