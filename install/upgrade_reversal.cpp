// Reversal of the upgrade hand-over: waiting files go back to their places
// when the old version could not be removed.
#include "install/upgrade_reversal.h"

#include "install/upgrade_hand_over.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::install {
namespace {

// A read error closes the slot before it is rethrown. A failure in OpenForInput happens outside
// the try, so it propagates without CloseU.
text::Text FirstLineOf(EngineContext& context, const text::Text& path) {
  auto& files = context.files;
  const int slot = files.FreeFileU();
  text::Text line;
  files.OpenForInput(path, slot);
  try {
    files.LineInputU(slot, line);
  } catch (const FileError&) {
    files.CloseU(slot);
    throw;
  }
  files.CloseU(slot);
  return text::Trim(line);
}

Text CrashWording(UpgradeFailure failure) {
  return failure == UpgradeFailure::kUninstallerTimedOut ? u"crash (timeout)" : u"crash";
}

}  // namespace

// The list belongs to this program when its first line, trimmed, equals NAME + VERSION; for
// example NAME "App" and VERSION "2" need "App2". A blank owner or a read error gives false.
bool UpgradeDataBelongsToThisProgram(EngineContext& context, const text::Text& folder) {
  const auto list = folder + u"\\" + kUpgradeFileList;
  const Text owner = context.settings.NAME + context.settings.VERSION;
  if (text::Trim(owner).empty() || !context.files.FileExistsU(list)) return false;
  try {
    return FirstLineOf(context, list) == owner;
  } catch (const FileError&) {
    return false;
  }
}

// Shows language text 88, then places the waiting files back with reversal = true. In that mode
// they go to their former paths, nothing is recorded and the placer writes no log lines. The
// report is logged and returned so that the caller can write the error-return file.
ReversalOutcome ReverseUpgradeHandOver(EngineContext& context, UpgradeFailure failure) {
  const Text folder = UpgradeTempFolderPath(context);
  ShowMessageUnlessVerySilent(context, ui::LangText(context, 88));
  context.log.LogEvent(
      u"Now attempting to put back the upgraded files from the temp folder back to the original "
      u"locations.");
  ReversalOutcome outcome;
  // complete is false when the list cannot be read, or when a file stayed in the temp folder after
  // an error on its line.
  outcome.complete = PlaceUpgradeFiles(context, folder, true);
  if (outcome.complete) {
    ShowMessageUnlessVerySilent(context, u"The attempted upgrade reversal has completed successfully. "
                                  u"When you click OK, Setup will end.");
    outcome.report = u"Upgrade failed due to apparent uninstaller " + CrashWording(failure) +
                     u", but attempted upgrade reversal completed successfully.";
  } else {
    // In very silent runs no one could answer a box: the error-return file carries it.
    ShowMessageUnlessVerySilent(
        context,
        u"The attempted upgrade reversal was NOT successful or was only partially successful.  "
        u"You may still have data in an intermediate state located at: " +
            folder +
            u". Inside that folder are numbered files - consult the 'upgfilelist.dat' file (Open "
            u"in Notepad) in the folder to determine the original filename/location of the "
            u"file(s) and manually restore to avoid losing data! When you click OK, Setup will "
            u"end.");
    outcome.report = u"Upgrade failed due to apparent uninstaller " + CrashWording(failure) +
                     u", and attempted upgrade reversal also, at least partially, failed. There "
                     u"may still be data in an intermediate state located at: " +
                     folder +
                     u". Inside that folder are numbered files - consult the 'upgfilelist.dat' "
                     u"file (Open in Notepad) in the folder to determine the original "
                     u"filename/location of the file(s) and manually restore to avoid losing "
                     u"data!";
  }
  context.log.LogEvent(outcome.report);
  return outcome;
}

}  // namespace kvx::install
