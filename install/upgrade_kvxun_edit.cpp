// The kvxun method: files that stay where they are are taken out of the old
// version's uninstall data (or protected there by KEEP lines) in edited copies
// of its data files, which replace the originals just before the old
// uninstaller runs. The taken-over lines go to the new version's data.
#include "install/file_versions.h"
#include "install/upgrade_kvxun_rules.h"
#include "log/install_log.h"
#include "core/run_end.h"

namespace kvx::install::upgrade {
namespace {

// The banner is recognised only within the first kBannerLines lines of a data file, and only when
// it stands at the very start of a line.
constexpr char16_t kBanner[] = u"*(Created with KVX Setup ";
constexpr char16_t kUninstallerPathKey[] = u"CORRESPONDING_UNINSTALLER_FULLPATH:";
constexpr size_t kBannerLines = 15;

Text TakeoverPath(const EngineContext& context) {
  return context.folders.TempFolder + u"\\" + kTakeoverFileName;
}

// "8.2" of "*(Created with KVX Setup 8.2 - ...": the digits around the first dot.
void ReadBannerVersion(const Text& line, DataFileFacts& facts) {
  // std::size counts the terminating null, so std::size(kBanner) - 2 is the banner's trailing
  // space. For "*(Created with KVX Setup 8.2 - ..." the five characters are " 8.2 ", trimmed to
  // "8.2": dot 1 gives major 8 and minor 2. Only one digit on each side of the dot is read, and a
  // non-digit there counts as 0.
  const Text version = text::Trim(TextView(line).substr(std::size(kBanner) - 2, 5));
  const size_t dot = version.find(u'.');
  auto digit = [&](size_t at) {
    return at < version.size() && version[at] >= u'0' && version[at] <= u'9'
               ? int(version[at] - u'0')
               : 0;
  };
  // Without a dot the facts keep what they already held, 0 by default.
  if (dot == Text::npos) return;
  facts.uninstaller_major = dot > 0 ? digit(dot - 1) : 0;
  facts.uninstaller_minor = digit(dot + 1);
}

// The old uninstaller's own file version wins when it is newer than the banner.
void ReadUninstallerVersion(EngineContext& context, const Text& line, DataFileFacts& facts) {
  FileVersion version;
  // Everything after the colon, trimmed, is the uninstaller's path. When its version cannot be
  // read, the banner's numbers stand.
  const Text path = text::Trim(TextView(line).substr(std::size(kUninstallerPathKey) - 1));
  if (!ReadFileVersion(context.platform.shell, path, version)) return;
  int& major = facts.uninstaller_major;
  int& minor = facts.uninstaller_minor;
  // A banner counts as known only when both numbers are above 0, so a banner of "8.0" is treated
  // like a missing one and the file's version replaces it.
  const bool banner_known = major > 0 && minor > 0;
  if (banner_known && major == version.Major && minor == version.Minor) return;
  if (!banner_known || version.Major > major || version.Minor > minor) {
    major = version.Major;
    minor = version.Minor;
  }
}

// Facts come only from lines outside the files section and build up in reading order, so each
// files line is judged by the banner, uninstaller path and set number that appeared above it.
// OVFOLDERNUM is found case-insensitively anywhere in the line; the key's 12 characters are
// skipped and the trimmed rest of the original line is the set number.
void ReadOutsideLine(EngineContext& context, const Text& line, size_t index, DataFileFacts& facts) {
  if (index < kBannerLines && text::StartsWith(line, kBanner)) ReadBannerVersion(line, facts);
  if (text::StartsWith(line, kUninstallerPathKey)) ReadUninstallerVersion(context, line, facts);
  const Text upper = text::ToUpper(line);
  const size_t key = upper.find(u"OVFOLDERNUM:");
  if (key != Text::npos) facts.set_number = text::Trim(TextView(line).substr(key + 12));
}

void EditDataFile(EngineContext& context, const Text& path, const Text& copy,
                  UninstallLineMatcher& matcher) {
  context.log.LogEvent(u"Begin processing kvxun*.dat file: " + path);
  fileio::TextEncoding encoding = fileio::TextEncoding::kAnsi;
  const std::vector<Text> lines = ReadLines(context, path, &encoding);
  std::vector<Text> edited;
  edited.reserve(lines.size());
  DataFileFacts facts;
  bool in_files = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Text& line = lines[i];
    // in_files is switched on before matched_here is read and off only after it, so the opening
    // and closing marker lines are themselves handed to the matcher as files lines.
    if (line == u"<UNINSTALLFILES>") in_files = true;
    const bool matched_here = in_files;
    if (line == u"</UNINSTALLFILES>" || line == u"--SETUPCREATEDFOLDERSFLAG--") in_files = false;
    if (!matched_here) {
      ReadOutsideLine(context, line, i, facts);
      edited.push_back(line);
      continue;
    }
    // KEEP lines from the matcher go in front of the line they protect, and a removed line is
    // simply not copied. Only the copy is written, in the encoding the original was read with; the
    // original stays as it was.
    LineOutcome outcome = matcher.Match(line, facts);
    edited.insert(edited.end(), outcome.lines_before.begin(), outcome.lines_before.end());
    if (!outcome.removed) edited.push_back(line);
  }
  WriteLines(context, copy, edited, encoding);
  context.log.LogEvent(u"End processing kvxun*.dat file: " + path);
}

void LogAffectedFiles(EngineContext& context) {
  context.log.LogEvent(u"The following kvxun*.dat files are affected:");
  for (const auto& path : context.upgrade.AffectedUninstallFiles) context.log.LogEvent(path);
  context.log.LogEvent(
      u"Begin cycling through all affected kvxun*.dat files looking for uninstall items that "
      u"relate to upgrade items which have the same source and target");
}

void LogDecidedModes(EngineContext& context) {
  auto& log = context.log;
  if (context.items.upgrade_files.empty()) return;
  log.LogEvent(u"Upgrade items fully handled via kvxun processing are as follows:");
  for (const auto& item : context.items.upgrade_files) {
    if (!CarriedViaTempFolder(item))
      log.LogEvent(u"KVXUN Handled Upgrade: " + item.source + u"<TO>" + item.target);
  }
  log.LogEvent(u"Upgrade items to be handled via temp method are as follows:");
  for (const auto& item : context.items.upgrade_files) {
    if (CarriedViaTempFolder(item))
      log.LogEvent(u"Temp Method Upgrade: " + item.source + u"<TO>" + item.target);
  }
}

void EditAffectedFiles(EngineContext& context) {
  // This must run first: it sets every item's mode, and the matcher then moves the modes on from
  // those values.
  DecideInitialModes(context);
  context.log.LogEvent(u"Looking for kvxun*.dat files that may affect this upgrade");
  LoadAffectedUninstallFiles(context);
  LogAffectedFiles(context);
  // Any takeover file from an earlier run is removed first, so a failure during the edits leaves
  // none behind.
  DeleteQuietly(context, TakeoverPath(context));
  std::vector<Text> takeover;
  // One matcher serves every data file, so its per-item listings are built once and the takeover
  // list collects lines from all files. Copies are numbered from 1 in the order of
  // AffectedUninstallFiles.
  UninstallLineMatcher matcher(context, takeover);
  const auto& affected = context.upgrade.AffectedUninstallFiles;
  for (size_t i = 0; i < affected.size(); ++i) {
    EditDataFile(context, affected[i], AffectedCopyPath(context, i + 1, u".dat"), matcher);
  }
  // The takeover file is written only after every data file was edited. A FileError before this
  // point goes to UpgradeTheFilesNoRemove.
  WriteLines(context, TakeoverPath(context), takeover, context.files.DefaultTextEncoding());
  context.log.LogEvent(
      u"End cycling through all affected kvxun*.dat files looking for uninstall items that relate "
      u"to upgrade items which have the same source and target");
  LogDecidedModes(context);
}

// The copies must exist for the old uninstaller's run and the created-folder
// carry-over; without them the upgrade cannot go on.
[[noreturn]] void EndWithUntransferableCopy(EngineContext& context, const Text& path,
                                            const Text& copy) {
  const Text reason = u"ERROR: The following kvxun file could not be transferred: " + path +
                      u"<TO>" + copy + u". Install cannot continue.";
  context.log.LogEvent(reason);
  // The log is closed before the user is told. In very silent mode the reason goes to the return
  // error file instead of a message.
  context.log.CloseInstallLog();
  const Text message = u"ERROR: The following kvxun file could not be transferred: " + path +
                       u"<TO>" + copy + u".  Install cannot continue.";
  context.settings.MessageText = message;
  if (context.settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, reason, u"");
  } else {
    ShowMessage(context, message);
  }
  // The exit code has to be set before EndSetup, because this function is declared noreturn and
  // the run ends there.
  context.settings.ExitCode = ExitCode::kOldUninstallInfoUnusable;
  EndSetup(context);
}

// Every edit is undone: the copies become plain copies and every item waits
// in the temp folder.
void FallBackToTempFolder(EngineContext& context, const FileError& error) {
  context.log.LogEvent(u"ERROR: Unexpected error in UpgradeTheFilesNoRemove. Error # " +
                       text::FromInt(error.number) +
                       u". Processing suspended - all modifications reversed and all upgrade "
                       u"items will proceed with copying method.");
  DeleteQuietly(context, TakeoverPath(context));
  const auto& affected = context.upgrade.AffectedUninstallFiles;
  // Each copy is deleted and rebuilt as a plain copy of its original, so the old uninstaller later
  // removes everything it listed. A copy error is swallowed and judged only by whether the copy
  // exists afterwards.
  for (size_t i = 0; i < affected.size(); ++i) {
    const Text copy = AffectedCopyPath(context, i + 1, u".dat");
    DeleteQuietly(context, copy);
    fileio::CopyOptions plain;
    try {
      context.files.BestFileCopy(affected[i], copy, plain);
    } catch (const FileError&) {
    }
    if (!context.files.FileExistsU(copy)) EndWithUntransferableCopy(context, affected[i], copy);
  }
  // Modes the matcher set, such as kUpgradeViaUninstallData, no longer hold once the edited copies
  // and the takeover file are gone.
  SetAllModes(context, kUpgradeViaTempFolder);
}

}  // namespace

}  // namespace kvx::install::upgrade

namespace kvx::install {

void UpgradeTheFilesNoRemove(EngineContext& context) {
  // Only a FileError leads to the fall-back; any other exception leaves this function unhandled.
  try {
    upgrade::EditAffectedFiles(context);
  } catch (const FileError& error) {
    upgrade::FallBackToTempFolder(context, error);
  }
}

}  // namespace kvx::install
