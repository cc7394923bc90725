// <PROGRAMINFO>: name, version, type, patch and upgrade targets, 64-bit.
#include "definition/settings_pass_keys.h"
#include "core/switches.h"

namespace kvx::definition::settings {
namespace {

using S = SetupSettings;

// The version is kept with one leading space: "  2.1 " becomes " 2.1". An empty value stays empty
// rather than a lone space.
void ReadVersion(const KeyRead& r) {
  const auto version = r.TrimmedRest();
  r.settings().VERSION = version.empty() ? text::Text() : u" " + version;
}

// Only one leading backslash is removed: "\Apps\X" becomes "Apps\X", while "\\Apps" keeps one
// backslash.
void ReadInitialFolder(const KeyRead& r) {
  auto folder = r.Rest();
  if (text::StartsWith(folder, u"\\")) folder.erase(0, 1);
  r.settings().INITIALFOLDER = folder;
}

// Only one trailing backslash is dropped: "C:\Base\" becomes "C:\Base", and "C:\" becomes "C:".
void ReadInitialBasePath(const KeyRead& r) {
  auto folder = r.Rest();
  if (text::EndsWith(folder, u"\\")) folder.pop_back();
  r.settings().INITIALBASEPATH = folder;
}

// The word must follow the colon directly and stand alone.
void ReadType(const KeyRead& r) {
  const auto value = r.UpperRest();
  auto& type = r.settings().TYPE;
  // A word that matches none of these leaves TYPE as it was, either the default or an earlier
  // line's value.
  if (value == u"PATCH") type = u"Patch";
  if (value == u"APPLICATION") type = u"Application";
  if (value == u"UPGRADEONLY") type = u"UpgradeOnly";
  if (value == u"APPWITHUPGRADE") {
    // With the /UO switch on the command line, an APPWITHUPGRADE setup runs as UpgradeOnly.
    type = HasSwitch(r.settings().CommandArgs, u"/UO") ? u"UpgradeOnly"
                                                                 : u"ApplicationWithUpgradeSupport";
  }
}

// PATCHTHIS and UPGRADETHIS fill the same list. Targets beyond kMaxPatchTargets are dropped
// without an error.
void AddPatchTarget(SetupSettings& s, text::Text version, text::Text run_command) {
  if (s.PatchTargets.size() >= kMaxPatchTargets) return;
  s.PatchTargets.push_back({std::move(version), std::move(run_command)});
}

void ReadPatchThis(const KeyRead& r) { AddPatchTarget(r.settings(), r.TrimmedRest(), {}); }

// "UPGRADETHIS: version <RUN> command": a command given relative to the old
// folder loses its one leading backslash; a UNC path keeps both.
void ReadUpgradeThis(const KeyRead& r) {
  const auto rest = r.Rest();
  // The offset found in UpperRest() is used to cut Rest(), so the two must line up character for
  // character. In "2.0 <RUN> \setup.exe", run + 5 skips the five characters of the marker, which
  // gives version "2.0" and command "setup.exe".
  const size_t run = r.UpperRest().find(u"<RUN>");
  // Without the marker, the whole trimmed rest is the version and the command is empty, as with
  // PATCHTHIS.
  if (run == text::npos) return AddPatchTarget(r.settings(), text::Trim(rest), {});
  auto command = text::Trim(text::TextView(rest).substr(run + 5));
  if (text::StartsWith(command, u"\\") && !text::StartsWith(command, u"\\\\")) command.erase(0, 1);
  AddPatchTarget(r.settings(), text::Trim(text::TextView(rest).substr(0, run)), command);
}

void ReadUpgradeFolderMode(const KeyRead& r) {
  const auto mode = r.Number();
  // Values outside 1 to 3 fall back to 1, so 0, 4 and -2 all store 1.
  r.settings().UPGRADEFOLDERMODE = (mode >= 1 && mode <= 3) ? mode : int16_t{1};
}

void ReadInstallAs64Bit(const KeyRead& r) {
  auto& s = r.settings();
  s.INSTALLAS64BIT = r.Flag();
  // Turning INSTALLAS64BIT on also turns PROCESSREGISTRYAS64BIT on. A 0 leaves the registry flag
  // as it was.
  if (s.INSTALLAS64BIT) s.PROCESSREGISTRYAS64BIT = true;
}

// PATCHTHIS and UPGRADETHIS share this reset, so resetting either empties the whole target list.
void ResetPatchTargets(DefinitionSettings& s) { s.PatchTargets.clear(); }

const KeyRule kProgramInfoKeys[] = {
    {u"NAME:", &ReadTextInto<&S::NAME>, &ResetField<&S::NAME>, kBothPasses, true},
    {u"VERSION:", &ReadVersion, &ResetField<&S::VERSION>, kBothPasses, true},
    {u"INITIALFOLDER:", &ReadInitialFolder, &ResetField<&S::INITIALFOLDER>},
    {u"INITIALBASEPATH:", &ReadInitialBasePath, &ResetField<&S::INITIALBASEPATH>},
    NumberKey<&S::UNINSTALLSUPPORT>(u"UNINSTALLSUPPORT:"),
    {u"TYPE:", &ReadType, &ResetField<&S::TYPE>},
    TextKey<&S::PATCHINFO>(u"PATCHINFO:"),
    {u"PATCHTHIS:", &ReadPatchThis, &ResetPatchTargets},
    FlagKey<&S::PATCHNOUNINSTALLLINK>(u"PATCHNOUNINSTALLLINK:"),
    {u"UPGRADETHIS:", &ReadUpgradeThis, &ResetPatchTargets},
    FlagKey<&S::UPGRADEFORCECOPY>(u"UPGRADEFORCECOPY:"),
    FlagKey<&S::UPGRADELEAVEOLD>(u"UPGRADELEAVEOLD:"),
    FlagKey<&S::UPGRADELEAVEOLDREGISTRY>(u"UPGRADELEAVEOLDREGISTRY:"),
    FlagKey<&S::UPGRADEREMOVEOFB>(u"UPGRADEREMOVEOFB:"),
    {u"UPGRADEFOLDERMODE:", &ReadUpgradeFolderMode, &ResetField<&S::UPGRADEFOLDERMODE>},
    {u"INSTALLAS64BIT:", &ReadInstallAs64Bit, &ResetField<&S::INSTALLAS64BIT>},
    FlagKey<&S::PROCESSREGISTRYAS64BIT>(u"PROCESSREGISTRYAS64BIT:"),
    FlagKey<&S::PATCH5XFORMATFLAG>(u"PATCH5XFORMATFLAG:"),
    FlagKey<&S::LONGPATHINSTALL>(u"LONGPATHINSTALL:"),
    FlagKey<&S::ALLOWMULTIPLEVERSIONS>(u"ALLOWMULTIPLEVERSIONS:"),
    FlagKey<&S::PROGRAMFOLDEROVERWRITE>(u"PROGRAMFOLDEROVERWRITE:"),
};

}  // namespace

std::span<const KeyRule> ProgramInfoKeys() { return kProgramInfoKeys; }

// DeclaredType and RunTimeType both start out equal to TYPE.
void FinishProgramInfo(EngineContext& context) {
  auto& s = context.settings;
  s.DeclaredType = s.RunTimeType = s.TYPE;
  // A patch built in the older format names what it patches in VERSION:.
  if (s.PATCH5XFORMATFLAG && s.TYPE == u"Patch") {
    // Trim removes the leading space that ReadVersion added, so a VERSION of " Foo 2.0" becomes
    // the NAME "Foo 2.0".
    s.NAME = text::Trim(s.VERSION);
    s.VERSION.clear();
  }
  s.RunMode = RunModeFromSwitches(s.CommandArgs);
  // A long-path install turns off the write-side prefix stripping in the file layer.
  if (s.LONGPATHINSTALL) context.files.SetWriteSideStripPrefix(false);
}

}  // namespace kvx::definition::settings
