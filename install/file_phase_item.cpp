// One install item: its log header, the skips, the redirection reset and the
// dispatch to system files, multi-file items and single files.
#include "install/file_phase_internal.h"
#include "core/path_parts.h"

namespace kvx::install::file_phase {
namespace {

// Items for an Access runtime of a given bitness need that runtime.
bool AccessAvailable(ItemRun& run) {
  // Any AccessBits other than 32 or 64 means the item needs no Access runtime, so it always
  // passes.
  const int16_t bits = run.item.AccessBits;
  if (bits != 32 && bits != 64) return true;
  const Folders& folders = run.context.folders;
  const Text wanted = text::FromInt(bits);
  // Found only when the detected bitness text equals the wanted one (64 gives "64") and an Access
  // folder is known.
  const bool found = folders.AccessBits == wanted && !folders.AccessFolder.empty();
  Log(run.context, found ? u" - Flag acc" + wanted + u" found and Access " + wanted +
                               u"bit was found - proceeding."
                         : u" - Flag acc" + wanted + u" found but Access " + wanted +
                               u"bit NOT found - ignoring this item.");
  return found;
}

bool PassesSkips(ItemRun& run) {
  EngineContext& context = run.context;
  if (!AccessAvailable(run)) return false;
  // UpgradeMode 2 is the <NOUPGRADE> flag: on an upgrade the item is skipped without copying.
  if (run.item.UpgradeMode == 2) {
    Log(context, u" - Ignoring this item since <NOUPGRADE> flag found. This is an upgrade install "
                 u"and target will likely exist from upgraded data.");
    return false;
  }
  if (text::ContainsNoCase(run.target, u"<FOLDERNOTFOUND>")) {
    Log(context, u" - ERROR: The folder could not be located - NOT copied.");
    // The error goes through Guarded so the item's error mode decides whether setup ends; when it
    // is ignored, the item is still skipped.
    Guarded(run, [] { RaiseError(255, u"The folder could not be located."); });
    return false;
  }
  return true;
}

void ProcessOtherItem(ItemRun& run, const Text& source) {
  EngineContext& context = run.context;
  const int16_t mode = run.item.RegisterMode;
  // RegisterMode 2 forces a 32-bit item and 3 a 64-bit one; any other value keeps INSTALLAS64BIT.
  // This overrides the value ProcessItem set just before.
  run.is_64bit = mode == 2 ? false : mode == 3 ? true : context.settings.INSTALLAS64BIT;
  const Text folder = text::FolderOf(run.target);
  if (!context.files.FolderExistsU(folder)) {
    Log(context, u" - The target folder does not exist");
    // The created folder is kept so the multi-file copy neither creates it again nor checks each
    // of its files for existence.
    CreateTargetFolder(run, folder, text::FolderOf(source));
    run.created_target_folder = folder;
  }
  // A last source component with "*." in it, such as "*.txt" or "*.txt<RECURSIVE>", is a
  // multi-file item.
  if (IsPattern(text::LastComponentOf(source))) return ProcessMultiFile(run, source);
  ProcessSingleFile(run, source);
}

}  // namespace

void ProcessItem(ItemRun& run) {
  EngineContext& context = run.context;
  const Text& source = run.item.source_path;
  LogBlank(context);
  Log(context, u" - Processing file (ERROR MODE " + text::FromInt(run.item.ErrorMode) + u"): " +
                   source + u"<TO>" + run.target);
  if (!PassesSkips(run)) return;
  Log(context, u" - Getting just the folder path and just the filename of the TARGET");
  Log(context, u" - Getting just the folder path and just the filename of the SOURCE");
  const Text& fonts = context.folders.FontsFolder;
  const Text target_folder = text::FolderOf(run.target);
  if (!fonts.empty() && (text::EqualsNoCase(target_folder, fonts) ||
                         text::StartsWithNoCase(target_folder, fonts + u"\\"))) {
    run.font_mode = true;
    Log(context, u" - Fonts folder detected for the target and the font(s) will be installed "
                 u"using the Admin-mode processing.");
  }
  Log(context, u" - Starting Conditional Testing");
  run.in_use = false;
  // Redirection is restored before each item, so a system file's switch does not carry into the
  // next item.
  SwitchRedirectionBack(run, SwitchBackWording::kItemStart);
  run.is_64bit = context.settings.INSTALLAS64BIT;
  if (IsSystemTarget(context, run.target)) return ProcessSystemFile(run, source);
  ProcessOtherItem(run, source);
}

void ProcessSystemFile(ItemRun& run, const Text& source) {
  EngineContext& context = run.context;
  Log(context, u" - File is a system file");
  // For a system file only RegisterMode 1 turns registration off.
  run.no_reg = run.item.RegisterMode == 1;
  // The tag is resolved first, so target below is read only after run.target has its real folder.
  if (!ResolveSystemFolderTag(run)) return;
  const Text& target = run.target;
  if (context.files.FileExistsU(target)) {
    Log(context, u" - The system file already exists");
    return ApplyVersionRule(run, source, target, Wording::kSystem);
  }
  Log(context, u" - File does not already exist in system folder");
  Log(context, u" - Copying file");
  if (!CopyItemFile(run, source, target)) return;
  // Only a new DLL or OCX gets a reference count; registration is tried for any new system file.
  if (IsLibrary(target)) CountReference(run, target, false);
  RegisterLogged(run, target);
}

}  // namespace kvx::install::file_phase
