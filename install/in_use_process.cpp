#include "install/in_use_process.h"


namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr int32_t kInUseFolderError = 250;

void Log(EngineContext& context, TextView message) { context.log.LogEvent(message); }
void Pump(EngineContext& context) { context.platform.ui.PumpMessages(); }

bool TryMkDir(EngineContext& context, const Text& folder) {
  try {
    return context.files.MkDir(folder);
  } catch (const FileError&) {
    return false;
  }
}

bool FolderExists(EngineContext& context, const Text& folder) {
  try {
    return context.files.FolderExistsU(folder);
  } catch (const FileError&) {
    return false;
  }
}

// The two parent levels under the temp folder, one at a time.
void MakeTempParents(EngineContext& context) {
  const Text& base = context.records.InUse.BaseFolder;
  TryMkDir(context, base + kInUsePlatformFolder);
  Pump(context);
  TryMkDir(context, base + kInUseProcessingFolder);
  Pump(context);
}

// What waits in the folders is moved over installed files, system files
// among them, by Windows at the restart, and the registration program runs
// elevated at the next logon. Under the program data folder, where every user
// may create folders, only administrators and SYSTEM may change them: the
// parents too, also when a user made them before (they become the
// administrators' own). A planted link there could point the access lists
// elsewhere, so such a parent is not used. The temp folder is the user's own.
bool SecureParents(EngineContext& context) {
  const Text& base = context.records.InUse.BaseFolder;
  if (!text::EqualsNoCase(base, context.folders.CommonAppDataFolder)) return true;
  platform::FileSystem& fs = context.files.fs();
  const Text parents[] = {base + kInUsePlatformFolder, base + kInUseProcessingFolder};
  for (const Text& folder : parents) {
    uint32_t attributes = 0;
    if (fs.GetAttributes(folder, attributes) != 0) return false;
    if (attributes & platform::file_attribute::kReparsePoint) return false;
  }
  for (const Text& folder : parents) {
    if (fs.RestrictToAdministrators(folder) != 0) return false;
  }
  return true;
}

void SecureFolder(EngineContext& context) {
  const InUseState& in_use = context.records.InUse;
  if (!text::EqualsNoCase(in_use.BaseFolder, context.folders.CommonAppDataFolder)) return;
  context.files.fs().RestrictToAdministrators(in_use.Folder);
}

void UseTempBase(EngineContext& context, const Text& failed) {
  InUseState& in_use = context.records.InUse;
  Log(context, u"ERROR: Could not create folder: " + failed);
  Log(context, u"Switching to use alternate folder: " + context.folders.TempFolder +
                   kInUseProcessingFolder);
  in_use.BaseFolder = context.folders.TempFolder;
  MakeTempParents(context);
}

void SetUpInUseFolder(EngineContext& context) {
  InUseState& in_use = context.records.InUse;
  in_use.BaseFolder = context.folders.CommonAppDataFolder;
  const Text processing = in_use.BaseFolder + kInUseProcessingFolder;
  if (FolderExists(context, processing)) {
    in_use.ParentState = 0;
  } else {
    in_use.ParentState = FolderExists(context, in_use.BaseFolder + kInUsePlatformFolder) ? 1 : 2;
  }
  if (!FolderExists(context, processing) && !context.files.CreateFolderPath(processing)) {
    UseTempBase(context, processing);
  } else if (!SecureParents(context)) {
    UseTempBase(context, processing);
  }
  // The number is 16 bits wide: when every one is taken, the last is tried.
  uint16_t k = 1;
  while (k < UINT16_MAX && FolderExists(context, in_use.BaseFolder + kInUseProcessingFolder +
                                                     u"\\" + text::FromInt(k))) {
    ++k;
  }
  in_use.Folder = in_use.BaseFolder + kInUseProcessingFolder + u"\\" + text::FromInt(k);
  bool created = TryMkDir(context, in_use.Folder);
  Pump(context);
  if (!created) created = TryMkDir(context, in_use.Folder);
  if (!created) {
    Log(context, u"ERROR: Could not create folder: " + in_use.Folder);
    in_use.BaseFolder = context.folders.TempFolder;
    in_use.Folder = in_use.BaseFolder + kInUseProcessingFolder + u"\\" + text::FromInt(k);
    Log(context, u"Switching to use user alternate folder: " + in_use.Folder);
    MakeTempParents(context);
    if (!TryMkDir(context, in_use.Folder)) {
      Log(context, u"ERROR: Could not create alternate folder either: " + in_use.Folder);
      Log(context, u"This is serious. Generating an error.");
      throw FileError(kInUseFolderError, u"InUseProcess",
                      u"Could not create folder: " + in_use.Folder);
    }
  }
  SecureFolder(context);
  Log(context, u"Created folder: " + in_use.Folder);
  context.records.CreatedFolders.push_back(in_use.Folder);
  context.records.InUseFolderNumber = k;
}

void AppendToRegistrationList(EngineContext& context, TextView target, bool is_64bit,
                              bool no_reg) {
  InUseState& in_use = context.records.InUse;
  in_use.RegistrationListWritten = true;
  Log(context, u"Write KVXregisf.dat to in-use folder");
  const Text list = in_use.Folder + u"\\" + kRegistrationListName;
  auto& files = context.files;
  const int slot = files.FreeFileU();
  if (files.FileExistsU(list)) {
    files.OpenForAppend(list, slot);
  } else {
    files.OpenForOutput(list, slot);
    files.PrintU(slot, in_use.BaseFolder);
    files.PrintU(slot, context.settings.SafeName);
  }
  Log(context, is_64bit ? u"Write to KVXregisf.dat as 64-bit" : u"Write to KVXregisf.dat as 32-bit");
  files.PrintU(slot, Text(target) + (is_64bit ? u"<64BIT>" : u"") +
                         (no_reg ? u"<NOREG>" : u"<YESREG>"));
  files.CloseU(slot);
}

}  // namespace

void InUseProcess(EngineContext& context, uint16_t n, TextView source, TextView target,
                  bool is_system, bool is_64bit, bool no_reg) {
  Log(context, u"File is IN USE!  Will set to overwrite on reboot.");
  if (context.records.InUseFolderNumber == 0) SetUpInUseFolder(context);
  const Text parked = context.records.InUse.Folder + u"\\kvxprocren" + text::FromInt(n) + u".dat";
  Log(context, u"Writing file for reboot replace as: " + parked);
  fileio::CopyOptions options;
  options.clear_attributes = context.settings.CdFlag;
  try {
    context.files.BestFileCopy(source, parked, options);
  } catch (const FileError&) {
    // Only the log tells; Windows finds nothing to move at restart.
  }
  Log(context, u"Now setting up reboot replace operation");
  ScheduleRestartOperation(context, parked, target);
  Pump(context);
  context.settings.RestartDue = true;
  if (!is_system) return;
  AppendToRegistrationList(context, target, is_64bit, no_reg);
  if (context.records.InUse.ExtraProcScheduled) return;
  PrepareExtraProc(context);
}

void ScheduleRestartOperation(EngineContext& context, TextView source, TextView target) {
  const SystemFacts& system = context.system;
  Text destination(target);
  // The native system carries the operations out and does not redirect: a
  // 32-bit install's system folder is SysWOW64 there.
  if (system.Is64BitWindows && !system.RedirectionOff && !context.folders.SystemFolder.empty()) {
    auto& upper = context.platform.system;
    const size_t at =
        upper.UpperCase(destination).find(upper.UpperCase(context.folders.SystemFolder));
    if (at != Text::npos) {
      destination = destination.substr(0, at) + context.folders.SysWow64Folder +
                    destination.substr(at + context.folders.SystemFolder.size());
    }
  }
  platform::FileSystem& fs = context.files.fs();
  Text short_source;
  fs.GetShortPathName(source, short_source);
  if (system.OsPlatform != 2) return;
  if (destination.empty()) {
    Log(context, u"Reboot delete op: " + short_source);
    fs.MoveFile(short_source, u"", true);
    return;
  }
  if (system.OsMajor == 5 && system.OsMinor == 0) {
    Text short_target;
    fs.GetShortPathName(destination, short_target);
    fs.MoveFile(short_source, short_target, true);
    return;
  }
  Log(context, u"Reboot move op: " + short_source + u"<TO>" + destination);
  fs.MoveFile(short_source, destination, true);
}

}  // namespace kvx::install
