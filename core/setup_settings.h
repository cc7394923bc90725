// SetupSettings: one field per definition key (named like the key without its
// colon) plus the run state of one engine run. Fields are added as the
// subsystems that read them land.
#pragma once

#include <cstdint>
#include <vector>

#include "core/exit_code.h"
#include "core/text.h"

namespace kvx {

using text::Text;

enum class RunMode : uint8_t { kInteractive = 0, kPassive = 1, kVerySilent = 2 };

struct EngineVersionNumbers {
  int major = 0, minor = 0, revision = 0;
};

struct SetupSettings {
  // --- run state ---
  kvx::RunMode RunMode = kvx::RunMode::kInteractive;
  kvx::ExitCode ExitCode = kvx::ExitCode::kSuccess;
  Text MessageText;
  Text CommandArgs;
  Text EngineFolder;
  Text EngineName;
  EngineVersionNumbers EngineVersion;
  Text SetupFolder;
  Text SeparateEngineFolder;
  Text InstallSourceFolder;
  bool ViaExeDistribution = false;
  bool CdFlag = false;
  bool BuilderKeyPresent = false;
  Text BuilderVersion;
  Text DeclaredType = u"Application";
  Text RunTimeType = u"Application";
  Text FoundVersion;
  Text OldFolder;  // folder of the found version
  bool UpgradeFolderUnavailable = false;
  Text WizardStyle = u"WIZARD1";
  Text WizardVariant;  // "WIZARD4", "WIZARD5", "WIZARD6" or empty
  bool FormLoaded = false;
  Text WorkFolder;
  Text UserTempFolder;
  Text ApplicationTitle = u"Setup";  // caption of plain message boxes
  bool ThemeActive = false;
  int DepPolicy = -1;
  Text DefaultInstallFolder;  // the destination offered to the user
  bool AudioStarted = false;
  bool AnimationAvailable = false;
  // One entry per custom prerequisite: the result text the log reports (then cleared).
  std::vector<Text> PrerequisiteResults;

  // --- definition keys ---
  Text NAME;
  Text VERSION;  // keeps its leading blank: " 2.5"
  Text TYPE = u"Application";
  Text GUITYPE = u"WIZARD1";
  Text WIZARDLEFTIMAGE;   // full path of the picture; empty: built-in
  Text WIZARDSMALLIMAGE;  // full path of the picture; empty: built-in
  Text USELANGUAGE;
  Text MSGONSTARTUP;
  Text INITIALFOLDER;
  Text INITIALBASEPATH;
  Text OSDIAG;
  Text NOINSTALLOS;
  Text UNINSTALLERNAME;  // uninstaller file name; empty: no uninstall support
  Text INSTDIAG;
  Text UNINSTDIAG;
  bool KEEPLOGFILE = true;
  bool LONGPATHINSTALL = false;
  bool SHOWWELCOME = true;
  bool WELCOMEVERSION = false;
  bool NOLIMITOS = false;
  bool INSTALLAS64BIT = false;
  bool PROCESSREGISTRYAS64BIT = false;
  bool ALLOWNONADMIN = false;
  bool BYPASSADMINCHECK = false;
  bool SHOWANIMATION = false;
  bool AUDIOPLAY = false;
  bool AUDIOLOOP = false;

  // --- keys read by folders, placeholders and the registry access layer ---
  bool NABYPASSCHECKS = false;
  bool FONTNONADMIN = false;
  bool ACLFORCE64USE = false;
  Text OPENPROGRAM;
  Text OPENREADME;
  Text ARPICON;
  bool InstallInProgress = false;  // run state: the install sequence has begun
};

}  // namespace kvx
