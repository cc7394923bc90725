// The later phases written for the sequence itself: the patch's special
// processing and uninstall link, the end program's execution level, the
// uninstall data file, the patch record and the closing lines.
#include "checks/impersonation.h"
#include "core/run_decisions.h"
#include "definition/resolve_folders.h"
#include "install/execution_level.h"
#include "install/install_failure.h"
#include "install/install_journal.h"
#include "install/install_sequence_internal.h"
#include "install/patch_record.h"
#include "install/uninstall_data.h"

namespace kvx::install::sequence {
namespace {

constexpr int kCsidlPrograms = 0x02;
constexpr int kCsidlCommonPrograms = 0x17;

// The patched program's group carries its own names (its found display name
// or the NAME in its uninstall data), not the patch's; the links phase looks
// for the same two.
std::vector<Text> InstalledProgramNames(const SetupSettings& s) {
  std::vector<Text> names;
  for (const Text* name : {&s.FoundVersion, &s.OldProgramName}) {
    if (!name->empty()) names.push_back(*name);
  }
  if (names.empty()) names.push_back(s.NAME);
  return names;
}

bool HasGroup(EngineContext& context, const Text& programs, const std::vector<Text>& names) {
  if (programs.empty()) return false;
  for (const auto& name : names) {
    if (context.files.FolderExistsU(programs + u"\\" + name)) return true;
  }
  return false;
}

// "ProgramsALL" or "ProgramsUser" when the program has a group there; empty otherwise.
Text ProgramsMenuWithFolder(EngineContext& context) {
  const bool impersonate = checks::ImpersonationWanted(context);
  if (impersonate) checks::StartImpersonation(context);
  const std::vector<Text> names = InstalledProgramNames(context.settings);
  Text location;
  if (HasGroup(context, definition::ShellFolder(context, kCsidlCommonPrograms), names)) {
    location = u"ProgramsALL";
  } else if (HasGroup(context, definition::ShellFolder(context, kCsidlPrograms), names)) {
    location = u"ProgramsUser";
  }
  if (impersonate) checks::EndImpersonation(context);
  return location;
}

bool Listed(const std::vector<Text>& names, TextView name) {
  for (const auto& known : names) {
    if (text::EqualsNoCase(known, name)) return true;
  }
  return false;
}

// A new record takes the encoding of the patched program's uninstall data.
int RecordEncoding(EngineContext& context) {
  const auto& s = context.settings;
  if (!s.FoundVersion.empty()) return s.OldDataEncoding;
  return static_cast<int>(context.files.DefaultTextEncoding());
}

void AppendPatchLines(EngineContext& context, const Text& path, const std::vector<Text>& lines) {
  auto& files = context.files;
  const int slot = files.FreeFileU();
  if (files.FileExistsU(path)) {
    files.SetAttrU(path, platform::file_attribute::kNormal);
    files.OpenForAppend(path, slot);
  } else {
    files.OpenForOutput(path, slot, RecordEncoding(context));
  }
  for (const auto& line : lines) files.PrintU(slot, line);
  files.CloseU(slot);
  files.SetAttrU(path, platform::file_attribute::kHidden | platform::file_attribute::kReadOnly);
}

}  // namespace

void SpecialPatchProcessing(EngineContext& context) {
  Bracketed(context, u"Special Patch Processing", [&] {
    const Text& path = context.settings.OldUninstallDataPath;
    if (!path.empty()) PatchUninstallData(context, path);
  });
}

void AddPatchUninstallLink(EngineContext& context) {
  const auto& s = context.settings;
  if (!IsPatchInstall(context) || !HasUninstallSupport(context) || s.PATCHNOUNINSTALLLINK) return;
  Text location = ProgramsMenuWithFolder(context);
  if (location.empty()) return;
  definition::LinkItem link;
  link.location = std::move(location);
  link.target = u"<UNINSTALLPROGRAM>";
  link.name = u"Uninstall Update - " + NameWithVersion(context);
  context.items.links.push_back(std::move(link));
}

void ExecutionLevelPhase(EngineContext& context) {
  auto& s = context.settings;
  auto& log = context.log;
  Bracketed(context, u"OpenProgram requestedExecutionLevel Processing", [&] {
    const bool elevated_before = RequiresElevatedAdmin(s);
    DetectOpenProgramLevel(context);
    const Text prefix = u"OpenProgram's detected requestedExecutionLevel: ";
    if (!s.OpenProgramLevel.empty()) {
      log.LogEvent(prefix + s.OpenProgramLevel);
    } else {
      log.LogEvent(prefix + u"None detected");
      log.LogLine(u"");
      log.LogEvent(
          u"WARNING: The lack of a requestedExecutionLevel in a manifest signifies that your "
          u"program may not be fully Windows Vista/7 aware and thus may not operate as expected "
          u"on Vista/7 (or greater OS). It should install fine, but you may want to make sure "
          u"your program operates as you expect it to on these OS's.");
      log.LogLine(u"");
    }
    if (RequiresElevatedAdmin(s) != elevated_before) {
      log.LogEvent(
          u"Because the requestedExecutionLevel specifies needing admin or highestavailable, the "
          u"program has been changed to be run as an elevated admin");
    }
  });
}

// Without its data file the program could be neither uninstalled nor
// upgraded: the install fails and is undone.
void WriteUninstallInfoPhase(EngineContext& context) {
  if (!HasUninstallSupport(context) && context.settings.NOWRITEKVXFILES) return;
  const Text& data_file = context.records.UninstallDataPath;
  if (!data_file.empty() && !context.files.FileExistsU(data_file)) {
    JournalLine(context, journal::kNewFile, data_file);
  }
  bool written = false;
  Bracketed(context, u"Writing Uninstall Info File",
            [&] { written = WriteUninstallData(context); });
  if (written) return;
  context.log.LogEvent(u"ERROR: " + Text(kUninstallDataErrorMessage));
  EndFailedInstallation(context);
}

// The patch record is written after the uninstall data, which must still
// name the record when this install is the one that creates it: otherwise
// removing the patch (or the program) leaves the file, and a record that
// outlives its patch makes the patch look installed for ever.
void ClaimNewPatchRecord(EngineContext& context) {
  const auto& s = context.settings;
  if (!IsPatchInstall(context) && text::Trim(PatchNamesToRecord(s)).empty()) return;
  const Text path = context.folders.ProgramFolder + u"\\" + kPatchRecordName;
  if (context.files.FileExistsU(path)) return;
  context.records.InstalledFiles.push_back(path);
  JournalLine(context, journal::kNewFile, path);
}

void RecordInstalledPatch(EngineContext& context) {
  const auto& s = context.settings;
  const Text path = context.folders.ProgramFolder + u"\\" + kPatchRecordName;
  std::vector<Text> recorded = RecordedPatches(context, path);
  std::vector<Text> lines;
  const auto add = [&](const Text& name, const Text& version) {
    lines.push_back(name + kPatchMarker + version);
    recorded.push_back(name);
  };
  if (IsPatchInstall(context)) add(s.NAME, s.VERSION);
  const Text names = PatchNamesToRecord(s);
  for (size_t start = 0; start <= names.size();) {
    size_t comma = names.find(u',', start);
    if (comma == Text::npos) comma = names.size();
    const Text name = text::Trim(TextView(names).substr(start, comma - start));
    if (!name.empty() && !Listed(recorded, name)) add(name, u"");
    start = comma + 1;
  }
  if (!lines.empty()) AppendPatchLines(context, path, lines);
}

void CompleteInstallation(EngineContext& context) {
  context.log.LogEvent(u"END Program Installation");
  context.log.LogLine(u"");
  context.log.LogLine(u"**PROGRAM INSTALLATION COMPLETE!**");
  if (ShellUpdateWanted(context.settings)) context.platform.shell.NotifyAssociationsChanged();
  RemoveInstallJournal(context);
}

}  // namespace kvx::install::sequence
