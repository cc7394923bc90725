// 64-bit file-system redirection around system files: a file for the other
// system folder switches it for its own item, and the next item (or the end
// of the phase) switches it back to the run's setting.
#include "checks/redirection.h"
#include "install/file_phase_internal.h"

namespace kvx::install::file_phase {
namespace {

// The text raised with error number 250 when a switch fails.
constexpr char16_t kRedirectionError[] = u"64-bit file system redirection could not be switched.";

// One switch as the item's error handling sees it: a failure is always fatal.
void SwitchRedirection(ItemRun& run, bool disable, TextView success_line, TextView error_line) {
  // A failed switch logs the caller's error line and raises 250. Under kAlwaysFatal the item's
  // error handling treats that as fatal, and the success line is logged once Guarded returns.
  Guarded(
      run,
      [&] {
        const bool done = disable ? checks::DisableFileSystemRedirection(run.context)
                                  : checks::RevertFileSystemRedirection(run.context);
        if (!done) {
          Log(run.context, error_line);
          RaiseError(250, kRedirectionError);
        }
      },
      OnError::kAlwaysFatal);
  Log(run.context, success_line);
}

// Replaces every occurrence of the tag, ignoring case. The search resumes after the inserted
// folder, so a folder that contains the tag is not replaced again. For example,
// "<SYSTEMFOLDER32BIT>\a.dll" with "C:\Windows\System32" gives "C:\Windows\System32\a.dll".
Text ReplaceTag(const Text& path, TextView tag, const Text& folder) {
  Text result = path;
  for (size_t at = text::FindNoCase(result, tag); at != text::npos;
       at = text::FindNoCase(result, tag, at + folder.size())) {
    result.replace(at, tag.size(), folder);
  }
  return result;
}

}  // namespace

// Does nothing unless an earlier item switched redirection. A 64-bit install runs with redirection
// off, so it turns redirection back off; any other install turns it back on.
void SwitchRedirectionBack(ItemRun& run, SwitchBackWording wording) {
  if (!run.phase.redirection_switched) return;
  // The wording changes only the log text.
  const bool at_end = wording == SwitchBackWording::kPhaseEnd;
  EngineContext& context = run.context;
  if (!context.settings.INSTALLAS64BIT) {
    Log(context, at_end ? u" - Previously a system file turned off 64-bit filesystem redirection "
                          u"so it must be re-enabled"
                        : u" - Previously a file turned off 64-bit filesystem redirection so it "
                          u"must be re-enabled");
    SwitchRedirection(run, false, u" - 64-bit filesystem redirection turned back on successfully",
                      u" - ERROR: 64-bit redirection could not be re-enabled.  Install MUST be "
                      u"cancelled as the installation otherwise will not be correct!");
  } else {
    Log(context, at_end ? u" - Previously a system file turned on 64-bit filesystem redirection "
                          u"so it must be turned back off"
                        : u" - Previously a file turned on 64-bit filesystem redirection so it "
                          u"must be turned back off");
    SwitchRedirection(run, true, u" - 64-bit filesystem redirection turned back off successfully",
                      u" - ERROR: 64-bit redirection could not be turned back off.  Install MUST "
                      u"be cancelled as the installation otherwise will not be correct!");
  }
  // Cleared only after switching back, so later calls do nothing until another item switches
  // again.
  run.phase.redirection_switched = false;
}

// Both tags become the same SystemFolder, and the redirection state decides which real folder that
// path reaches. Returns false only when a 64-bit tag meets 32-bit Windows; every other target
// proceeds.
bool ResolveSystemFolderTag(ItemRun& run) {
  EngineContext& context = run.context;
  const bool is_64bit_windows = context.system.Is64BitWindows;
  const bool install_64 = context.settings.INSTALLAS64BIT;
  // The 32-bit tag is checked first, so a target holding both tags takes only this branch, and
  // only this tag is replaced.
  if (text::ContainsNoCase(run.target, u"<SYSTEMFOLDER32BIT>")) {
    Log(context, u" - This system file needs to go in 32-bit system folder");
    run.target = ReplaceTag(run.target, u"<SYSTEMFOLDER32BIT>", context.folders.SystemFolder);
    // Only a 64-bit install on 64-bit Windows runs with redirection off, so only that install has
    // to turn it on for the 32-bit folder.
    if (install_64 && is_64bit_windows) {
      Log(context, u" - Turning on 64-bit filesystem redirection");
      SwitchRedirection(run, false, u" - 64-bit filesystem redirection turned on successfully",
                        u" - ERROR: 64-bit redirection could not be enabled.  Install MUST be "
                        u"cancelled as the installation otherwise will not be correct!");
      // The item's bitness follows the view its file now reaches.
      run.is_64bit = false;
      run.phase.redirection_switched = true;
    }
    return true;
  }
  if (!text::ContainsNoCase(run.target, u"<SYSTEMFOLDER64BIT>")) return true;
  Log(context, u" - This system file needs to go in 64-bit system folder");
  if (!is_64bit_windows) {
    Log(context, u" - This OS is only 32-bit and thus this file cannot go to the 64-bit system "
                 u"folder as it doesn't exist!");
    return false;
  }
  run.target = ReplaceTag(run.target, u"<SYSTEMFOLDER64BIT>", context.folders.SystemFolder);
  // A 32-bit install runs with redirection on, so it must turn redirection off to reach the 64-bit
  // folder.
  if (!install_64) {
    Log(context, u" - Turning off 64-bit filesystem redirection");
    SwitchRedirection(run, true, u" - 64-bit filesystem redirection turned off successfully",
                      u" - ERROR: 64-bit redirection could not be disabled.  Install MUST be "
                      u"cancelled as the installation otherwise will not be correct!");
    run.is_64bit = true;
    run.phase.redirection_switched = true;
  }
  return true;
}

}  // namespace kvx::install::file_phase
