// The uninstaller the install places as item 1: taken from the engine's own
// resources (or, for testing builds of it, from the setup folder) into the
// run's own temp folder first, so the file phase copies it like any other item.
#include "install/install_sequence_internal.h"
#include "core/run_decisions.h"
#include "install/uninstall_data.h"
#include "core/run_end.h"
#include "core/run_temp_folder.h"

namespace kvx::install::sequence {
namespace {

constexpr int kUninstallerResource = 5;
constexpr char16_t kTestUninstallerName[] = u"KVXUninstaller.exe";
constexpr char16_t kUninstallerMissingReason[] =
    u"ERROR: The uninstaller could not be located to be written for the install. The install "
    u"cannot continue. This is potentially a sign that some security software has incorrectly "
    u"blocked the uninstaller - you may wish to try disabling any such software and then trying "
    u"to install again.";

Text FileNamePart(TextView path) {
  const size_t slash = path.find_last_of(u'\\');
  return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

// The copy goes into the run's own folder, never over whatever a name in the
// shared temp folder holds; false when it could not be written in full.
bool PlaceUninstallerInTemp(EngineContext& context) {
  const Text test_build = context.settings.SetupFolder + u"\\" + kTestUninstallerName;
  const Text name = u"S-" + UninstallerName(context.settings);
  try {
    Text& temp_copy = context.settings.UninstallerTempCopy;
    // The builder's test layout only: beside an engine that carries its
    // definition, a loose uninstaller is just a file someone dropped there.
    if (!context.settings.DefinitionCarried && context.files.FileExistsU(test_build)) {
      context.log.LogEvent(
          u"Uninstaller TEST mode - using KVXUninstaller.exe in current path instead of "
          u"extracting from resource");
      temp_copy = PlaceRunProgramCopy(context, name, test_build);
      return true;
    }
    context.log.LogEvent(
        u"Extract the uninstall program and temporarily place in user's temp folder");
    // Written from where the loader mapped it: a copy would add the whole
    // program to the run's peak memory.
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    if (context.platform.system.FindRcData(kUninstallerResource, bytes, count) != 0) return false;
    temp_copy = PlaceRunProgram(context, name, bytes, count);
    return true;
  } catch (const FileError& error) {
    context.log.LogEvent(u"ERROR: " + error.description);
    return false;
  }
}

void FillUninstallerItem(EngineContext& context) {
  auto& items = context.items.install_items;
  if (items.empty()) items.emplace_back();
  const Text target = context.folders.ProgramFolder + u"\\" + UninstallerName(context.settings);
  items[0].source_path = context.settings.UninstallerTempCopy;
  items[0].target_path = target;
  context.records.UninstallerPath = target;
}

}  // namespace

// A patch refreshes the program's own uninstaller, under its installed name.
void UsePatchedProgramsUninstaller(EngineContext& context) {
  auto& s = context.settings;
  if (!IsPatchInstall(context) || !HasUninstallSupport(context)) return;
  if (!s.OldUninstallerPath.empty()) s.PatchedUninstallerName = FileNamePart(s.OldUninstallerPath);
}

void PrepareUninstaller(EngineContext& context) {
  auto& s = context.settings;
  if (!HasUninstallSupport(context)) return;
  s.UninstallerTempCopy.clear();
  const bool placed = PlaceUninstallerInTemp(context);
  FillUninstallerItem(context);
  if (placed) return;
  context.log.LogEvent(kUninstallerMissingReason);
  context.log.CloseInstallLog();
  FatalEnd(context, Text(kUninstallerMissingReason) + u" When you click OK, Setup will end.",
                    kUninstallerMissingReason, ExitCode::kInstallFolderError);
}

}  // namespace kvx::install::sequence
