// Header block and <PROGRAMINFO> section of the uninstall data file.
#include "install/registry_access.h"
#include "core/run_decisions.h"
#include "install/uninstall_data_internal.h"

namespace kvx::install {

// True only when both the run-time type and the declared type are "Patch", compared
// case-insensitively; PatchesOwnFolder below instead needs the declared type not to be "Patch".
bool IsPatchInstall(const EngineContext& context) {
  return text::EqualsNoCase(context.settings.RunTimeType, u"Patch") &&
         text::EqualsNoCase(context.settings.DeclaredType, u"Patch");
}

// No separator is inserted: NAME "Tool" and VERSION "2.0" give "Tool2.0". VERSION is used
// untrimmed here, unlike the VERSION: line.
Text NameWithVersion(const EngineContext& context) {
  return context.settings.NAME + context.settings.VERSION;
}

namespace uninstall_data {
namespace {

// Width of the star lines; BannerLine pads the text lines so their closing "*" lands in the last
// column.
constexpr size_t kBannerWidth = 64;

// text + blanks up to one short of the banner width + "*"; at least one blank.
Text BannerLine(TextView text) {
  Text line(text);
  // Example: "*For Tool2.0" has 12 characters and gets 51 blanks, making 63, so the "*" is the
  // 64th character.
  line.append(line.size() < kBannerWidth ? kBannerWidth - 1 - line.size() : 1, u' ');
  return line + u"*";
}

// A patch of an application installed into that application's own folder.
bool PatchesOwnFolder(const EngineContext& context) {
  const auto& settings = context.settings;
  return text::EqualsNoCase(settings.RunTimeType, u"Patch") &&
         !text::EqualsNoCase(settings.DeclaredType, u"Patch") &&
         text::ToUpper(context.folders.ProgramFolder) == text::ToUpper(settings.OldFolder);
}

bool AdminRequired(const EngineContext& context) {
  // Scope 1 always needs admin. Otherwise admin is needed only when an admin is treated as a
  // non-admin and the per-user base folder is the Program Files folder.
  if (context.account.InstallScope == 1) return true;
  return context.account.AdminTreatedAsNonAdmin &&
         text::EqualsNoCase(context.folders.PerUserBaseFolder, context.folders.ProgramFilesFolder);
}

Text SixtyFourBitMode(const EngineContext& context) {
  // "0" when the install view is not 64-bit, "1" when registry work runs as 64-bit, "2" otherwise.
  if (!InstallViewIs64(context)) return u"0";
  return context.settings.PROCESSREGISTRYAS64BIT ? u"1" : u"2";
}

}  // namespace

void AddHeader(const EngineContext& context, LineSink& lines) {
  const Text stars(kBannerWidth, u'*');
  lines.Add(stars);
  lines.Add(BannerLine(u"*UNINSTALL DEFINITION FILE"));
  lines.Add(BannerLine(u"*For " + NameWithVersion(context)));
  // Padded with a fixed 15 blanks, not to the banner width, so this line's length follows the
  // builder version.
  lines.Add(u"*(Created with KVX Setup " + context.settings.BuilderVersion + u" - " +
                  kMakerWebAddress + u")" + Text(15, u' ') + u"*");
  lines.Add(stars);
  lines.Add(u"");
  // The file name and full path lines are each written only when that value is non-empty.
  const auto& uninstaller_name = UninstallerName(context.settings);
  if (!uninstaller_name.empty()) {
    lines.Add(u"CORRESPONDING_UNINSTALLER_FILENAME:" + uninstaller_name);
  }
  if (!context.records.UninstallerPath.empty()) {
    lines.Add(u"CORRESPONDING_UNINSTALLER_FULLPATH:" + context.records.UninstallerPath);
  }
  lines.Add(u"");
}

void AddProgramInfo(const EngineContext& context, LineSink& lines) {
  const auto& settings = context.settings;
  const auto& account = context.account;
  const bool same_folder_patch = PatchesOwnFolder(context);
  lines.Add(u"<PROGRAMINFO>");
  lines.Add(u"NAME:" + settings.NAME);
  lines.Add(u"VERSION:" + text::Trim(settings.VERSION));
  lines.Add(u"TYPE:" + settings.DeclaredType);
  // "YES" exactly when the settings name an uninstaller.
  lines.Add(Text(u"MANUALUNINSTALLSUPPORT:") +
                  (UninstallerName(settings).empty() ? u"NO" : u"YES"));
  // A patch into its own application's folder also marks the folder for removal, and only then
  // adds OLDREMOVEDSAMEFOLDER.
  lines.Add(
      Flag(u"REMPROGFOLDER:", context.records.WizardCreatedProgramFolder || same_folder_patch));
  if (same_folder_patch) lines.Add(u"OLDREMOVEDSAMEFOLDER:1");
  lines.Add(Flag(u"ADMINREQ:", AdminRequired(context)));
  lines.Add(u"USEDINSTALLMODE:" + text::FromInt(account.InstallMode));
  lines.Add(u"INSTALLED_UNDER_USER:" + text::Trim(account.AccountName));
  lines.Add(u"LOGGEDON_USER_ACCOUNT:" + text::Trim(account.LoggedOnUser));
  lines.Add(u"64BITMODE:" + SixtyFourBitMode(context));
  if (!context.records.OfficeFirstRunAdded.empty()) {
    lines.Add(u"ACCESSOFFICEFIRSTRUNADDED:" + context.records.OfficeFirstRunAdded);
  }
  lines.Add(u"INSTALLEDPATH:" + context.folders.ProgramFolder);
  lines.Add(u"</PROGRAMINFO>");
}

}  // namespace uninstall_data
}  // namespace kvx::install
