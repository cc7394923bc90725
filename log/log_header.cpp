// The header that opens every install log: package, run, Windows, user and
// hardware, then the start of the installation or the diagnostic block.
#include "checks/measurements.h"
#include "core/run_decisions.h"
#include "core/engine_context.h"
#include "log/diagnostic_block.h"
#include "log/header_texts.h"
#include "log/install_log.h"
#include "core/switches.h"

namespace kvx::log {

namespace {

using text::EqualsNoCase;
using text::FromInt;

// The drive the measured disk space belongs to: the destination's, or in
// diagnostic mode that of the default folder below the program base folder.
Text HeaderDiskDrive(const EngineContext& context) {
  // Diagnostic mode always uses the default folder, even when a destination was chosen. The drive
  // is the upper-cased first character, e.g. "c:\Apps\Tool" gives "C"; an empty folder gives an
  // empty drive, and the header then shows "()".
  const bool diagnostic = IsDiagnosticMode(context.settings.CommandArgs);
  const Text& chosen = context.folders.ProgramFolder;
  const Text folder = diagnostic || chosen.empty() ? context.settings.DefaultInstallFolder : chosen;
  return folder.empty() ? Text() : text::ToUpper(folder.substr(0, 1));
}

class HeaderWriter {
 public:
  HeaderWriter(EngineContext& context, bool header_only)
      : context_(context),
        settings_(context.settings),
        header_only_(header_only),
        diagnostic_(IsDiagnosticMode(context.settings.CommandArgs)) {}

  // Sections are appended in this fixed order, and lines_ is moved out at the end, so each writer
  // yields its lines once.
  std::vector<Text> Compose() {
    Package();
    Run();
    Preliminary();
    Windows();
    User();
    Hardware();
    Prerequisites();
    Closing();
    return std::move(lines_);
  }

 private:
  // This member hides kvx::HasSwitch, hence the qualified call; callers pass the switch in upper
  // case.
  bool HasSwitch(TextView upper_switch) const {
    return kvx::HasSwitch(settings_.CommandArgs, upper_switch);
  }
  void Add(Text line) { lines_.push_back(std::move(line)); }
  // Ends a section: the line, then an empty line.
  void AddThenEmpty(Text line) {
    Add(std::move(line));
    Add(u"");
  }
  void AddAll(std::vector<Text> lines) {
    for (auto& line : lines) Add(std::move(line));
  }

  Text Destination() const {
    const Text& chosen = context_.folders.ProgramFolder;
    return chosen.empty() ? settings_.DefaultInstallFolder : chosen;
  }

  void Package() {
    Add(u"INSTALLATION LOG FILE FOR " + settings_.NAME + settings_.VERSION);
    Add(u"(Created by KVX Setup v" + settings_.BuilderVersion + u")");
    // The banner appears only when the diagnostic block will close the log, which a header-only
    // log never gets.
    if (diagnostic_ && !header_only_) Add(u"***DIAGNOSTIC MODE***");
    Add(u"");
    Add(u"Date and time log file started: " + context_.log.Timestamp());
    const SystemFacts& system = context_.system;
    Text version = system.RuntimeVersion.empty() ? Text(u"Unknown") : system.RuntimeVersion;
    AddThenEmpty(u"Using " + system.RuntimeName + u" version: " + version);
  }

  void Run() {
    // "/IBS" only extends the "/IU" line here; on its own it still produces the bootstrapper line
    // below.
    if (HasSwitch(u"/IU")) {
      Text line = u"Started by the KVX Setup Internet Update Module";
      if (HasSwitch(u"/IBS")) line += u" (with bootstrapper)";
      Add(std::move(line));
    }
    if (HasSwitch(u"/PS")) AddThenEmpty(u"Run via the patch setup stub");
    if (settings_.ViaExeDistribution) AddThenEmpty(u"Running via EXE distribution");
    // The internet-update bootstrapper is a main setup bootstrapper too.
    if ((HasSwitch(u"/BS") || HasSwitch(u"/IBS")) && !diagnostic_) {
      AddThenEmpty(u"Using the main setup bootstrapper");
    }
    if (settings_.RunMode == RunMode::kPassive) AddThenEmpty(u"PASSIVE/SEMI-SILENT INSTALL!");
    if (settings_.RunMode == RunMode::kVerySilent) AddThenEmpty(u"VERY SILENT INSTALL!");
  }

  void Preliminary() {
    AddThenEmpty(u"**PRELIMINARY INFO**");
    // Uninstall support counts as enabled exactly when an uninstaller name exists.
    Add(UninstallerName(settings_).empty() ? u"Uninstall Support: DISABLED"
                                          : u"Uninstall Support: ENABLED");
    Add(u"Installation Type: " + settings_.TYPE);
    FoundVersion();
    // A wizard variant, when set, is shown in place of GUITYPE.
    Add(u"GUI Type: " +
        (settings_.WizardVariant.empty() ? settings_.GUITYPE : settings_.WizardVariant));
    if (!settings_.WIZARDLEFTIMAGE.empty()) {
      Add(u"Wizard Left Image: " + settings_.WIZARDLEFTIMAGE);
    }
    if (!settings_.WIZARDSMALLIMAGE.empty()) {
      Add(u"Wizard Small Image: " + settings_.WIZARDSMALLIMAGE);
    }
    Add(u"UI Language: " + context_.language_name);
    Add(u"Installation Source: " + settings_.SetupFolder);
    AddThenEmpty(u"Installation Destination: " + Destination());
  }

  void FoundVersion() {
    // Example: TYPE "Patch" with FoundVersion "2.1" gives "Patch Version FOUND: 2.1" and its
    // location. With no found version, an "Application" type adds nothing, while any other type
    // states that no version was found.
    bool patch = EqualsNoCase(settings_.TYPE, u"Patch");
    if (!settings_.FoundVersion.empty()) {
      Text kind = patch ? u"Patch" : u"Upgrade";
      Add(kind + u" Version FOUND: " + settings_.FoundVersion);
      Add(kind + u" Version location: " + settings_.OldFolder);
    } else if (!EqualsNoCase(settings_.TYPE, u"Application")) {
      Add(u"NO VERSIONS FOUND FOR UPGRADING");
    }
  }

  void Windows() {
    const SystemFacts& system = context_.system;
    const Folders& folders = context_.folders;
    AddThenEmpty(u"**WINDOWS INFO**");
    Add(OsVersionLine(system));
    Add(system.Is64BitWindows ? u"Running Under 64-Bit Windows: Yes"
                              : u"Running Under 64-Bit Windows: No");
    // The ALL32BIT code, found in any letter case, marks an install refused on every 32-bit
    // Windows.
    if (text::ContainsNoCase(settings_.RefusedWindowsCodes, u"ALL32BIT")) {
      Add(u"THIS IS A 64-BIT OS ONLY INSTALL!");
    }
    Add(u"DEP Policy: " + DepPolicyText(settings_.DepPolicy));
    Add(u"Windows folder detected: " + folders.WindowsFolder);
    // On 64-bit Windows both the native and the 32-bit system folders are listed.
    if (system.Is64BitWindows) {
      Add(u"System folder detected (64-bit): " + folders.SystemFolder);
      Add(u"System folder detected (32-bit): " + folders.SysWow64Folder);
    } else {
      Add(u"System folder detected: " + folders.SystemFolder);
    }
    AddThenEmpty(u"Program Files folder detected: " + folders.ProgramFilesFolder);
  }

  void User() {
    AddThenEmpty(u"**USER INFO**");
    AddAll(AccountLines(context_.account, settings_.AdminCheckBypassed,
                        context_.system.IsWindowsNt));
    AddThenEmpty(u"Installation Mode: " + InstallModeText(context_.account.InstallMode));
  }

  void Hardware() {
    const SystemFacts& system = context_.system;
    AddThenEmpty(u"**HARDWARE INFO**");
    Add(u"Video resolution: " + FromInt(system.VideoWidth) + u"x" + FromInt(system.VideoHeight));
    // A bit depth of zero or less is reported as Unknown.
    Add(system.VideoBits > 0 ? u"Video bit depth: " + FromInt(system.VideoBits)
                             : Text(u"Video bit depth: Unknown"));
    AddAll(CpuLines(system));
    Text drive = DiskDrive();
    Add(u"Disk space total (" + drive + u"): " + system.DiskTotal);
    Add(u"Disk space free (" + drive + u"): " + system.DiskFree);
    Add(u"Physical memory total: " + system.MemoryTotal);
    AddThenEmpty(u"Physical memory free: " + system.MemoryFree);
  }

  Text DiskDrive() const { return HeaderDiskDrive(context_); }

  void Prerequisites() {
    // Results are moved into the header and cleared in place, and empty entries are skipped, so a
    // later header in the same run shows the heading with no results.
    auto& results = context_.settings.PrerequisiteResults;
    if (results.empty()) return;
    Add(u"**CUSTOM PREREQUISITE CHECK RESULTS**");
    for (Text& result : results) {
      if (result.empty()) continue;
      Add(u"");
      Add(std::move(result));
      result.clear();
    }
    Add(u"");
  }

  void Closing() {
    // A header-only log ends after the prerequisites; diagnostic mode puts the DLL block where the
    // installation start would go.
    if (header_only_) return;
    if (diagnostic_) {
      AddAll(DiagnosticBlockLines(context_));
      return;
    }
    AddThenEmpty(u"**PROGRAM INSTALLATION**");
    AddThenEmpty(context_.log.Timestamp() + u" - BEGIN Program Installation");
  }

  EngineContext& context_;
  const SetupSettings& settings_;
  bool header_only_;
  bool diagnostic_;
  std::vector<Text> lines_;
};

}  // namespace

std::vector<Text> InstallLogHeaderLines(EngineContext& context, bool header_only) {
  return HeaderWriter(context, header_only).Compose();
}

void InstallLog::WriteInstallLogHeader(bool header_only) {
  // The measurement runs before the lines are composed, for the same drive that Hardware prints
  // next to the disk figures.
  checks::MeasureForLogHeader(context_, HeaderDiskDrive(context_));
  // Each line goes through LogLine, so nothing is written while the log file is not open.
  for (const Text& line : InstallLogHeaderLines(context_, header_only)) LogLine(line);
}

}  // namespace kvx::log
