// Header block and <PROGRAMINFO> section of the uninstall data file.
#include "install/registry_access.h"
#include "core/run_decisions.h"
#include "install/uninstall_data_internal.h"

namespace kvx::install {

bool IsPatchInstall(const EngineContext& context) {
  return text::EqualsNoCase(context.settings.RunTimeType, u"Patch") &&
         text::EqualsNoCase(context.settings.DeclaredType, u"Patch");
}

Text NameWithVersion(const EngineContext& context) {
  return context.settings.NAME + context.settings.VERSION;
}

namespace uninstall_data {
namespace {

constexpr size_t kBannerWidth = 64;

// text + blanks up to one short of the banner width + "*"; at least one blank.
Text BannerLine(TextView text) {
  Text line(text);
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
  if (context.account.InstallScope == 1) return true;
  return context.account.AdminTreatedAsNonAdmin &&
         text::EqualsNoCase(context.folders.PerUserBaseFolder, context.folders.ProgramFilesFolder);
}

Text SixtyFourBitMode(const EngineContext& context) {
  if (!InstallViewIs64(context)) return u"0";
  return context.settings.PROCESSREGISTRYAS64BIT ? u"1" : u"2";
}

}  // namespace

void AddHeader(const EngineContext& context, Lines& lines) {
  const Text stars(kBannerWidth, u'*');
  lines.push_back(stars);
  lines.push_back(BannerLine(u"*UNINSTALL DEFINITION FILE"));
  lines.push_back(BannerLine(u"*For " + NameWithVersion(context)));
  lines.push_back(u"*(Created with KVX Setup " + context.settings.BuilderVersion + u" - " +
                  kMakerWebAddress + u")" + Text(15, u' ') + u"*");
  lines.push_back(stars);
  lines.push_back(u"");
  const auto& uninstaller_name = UninstallerName(context.settings);
  if (!uninstaller_name.empty()) {
    lines.push_back(u"CORRESPONDING_UNINSTALLER_FILENAME:" + uninstaller_name);
  }
  if (!context.records.UninstallerPath.empty()) {
    lines.push_back(u"CORRESPONDING_UNINSTALLER_FULLPATH:" + context.records.UninstallerPath);
  }
  lines.push_back(u"");
}

void AddProgramInfo(const EngineContext& context, Lines& lines) {
  const auto& settings = context.settings;
  const auto& account = context.account;
  const bool same_folder_patch = PatchesOwnFolder(context);
  lines.push_back(u"<PROGRAMINFO>");
  lines.push_back(u"NAME:" + settings.NAME);
  lines.push_back(u"VERSION:" + text::Trim(settings.VERSION));
  lines.push_back(u"TYPE:" + settings.DeclaredType);
  lines.push_back(Text(u"MANUALUNINSTALLSUPPORT:") +
                  (UninstallerName(settings).empty() ? u"NO" : u"YES"));
  lines.push_back(
      Flag(u"REMPROGFOLDER:", context.records.WizardCreatedProgramFolder || same_folder_patch));
  if (same_folder_patch) lines.push_back(u"OLDREMOVEDSAMEFOLDER:1");
  lines.push_back(Flag(u"ADMINREQ:", AdminRequired(context)));
  lines.push_back(u"USEDINSTALLMODE:" + text::FromInt(account.InstallMode));
  lines.push_back(u"INSTALLED_UNDER_USER:" + text::Trim(account.AccountName));
  lines.push_back(u"LOGGEDON_USER_ACCOUNT:" + text::Trim(account.LoggedOnUser));
  lines.push_back(u"64BITMODE:" + SixtyFourBitMode(context));
  if (!context.records.OfficeFirstRunAdded.empty()) {
    lines.push_back(u"ACCESSOFFICEFIRSTRUNADDED:" + context.records.OfficeFirstRunAdded);
  }
  lines.push_back(u"INSTALLEDPATH:" + context.folders.ProgramFolder);
  lines.push_back(u"</PROGRAMINFO>");
}

}  // namespace uninstall_data
}  // namespace kvx::install
