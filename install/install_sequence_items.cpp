// Install items the sequence adds after the definition's own: the engine copy
// kept for later maintenance runs and the internet-update module.
#include <array>

#include "install/install_sequence_internal.h"
#include "core/run_temp_folder.h"
#include "core/switches.h"

namespace kvx::install::sequence {
namespace {

constexpr int64_t kEngineStubBytes = 200 * 1024;
constexpr std::array<const char16_t*, 4> kSetupFolderEngines = {
    u"Setup.exe", u"ZSet1.exe", u"ZSet2.exe", u"SetupProgram.exe"};

void AppendItem(EngineContext& context, Text source, Text target) {
  definition::InstallItem item;
  item.source_path = std::move(source);
  item.target_path = std::move(target);
  item.ErrorMode = 0;
  item.Overwrite = 0;
  item.AccessBits = 0;
  item.RegisterMode = 0;
  item.UpgradeMode = 0;
  item.Attributes = 0;
  context.items.install_items.push_back(std::move(item));
}

int64_t SizeOrZero(EngineContext& context, const Text& path) {
  try {
    return context.files.FileExistsU(path) ? context.files.FileLenU(path) : 0;
  } catch (const FileError&) {
    return 0;
  }
}

}  // namespace

// Small files of these names are bootstrap stubs, not the engine; without a
// large one in the setup folder the engine started from its own folder is kept.
// An engine that carries its definition keeps only itself: other programs of
// those names beside it are not its own, and later maintenance runs start the
// kept copy with an administrator's rights.
void AddEngineCopyItems(EngineContext& context) {
  const auto& s = context.settings;
  if (s.NOWRITEKVXFILES) return;
  const Text target = context.folders.ProgramFolder + u"\\kvxexec.dat";
  if (s.DefinitionCarried) {
    const Text own = context.platform.system.GetModuleFileName();
    if (SizeOrZero(context, own) > kEngineStubBytes) AppendItem(context, own, target);
    return;
  }
  bool all_small = true;
  for (const char16_t* name : kSetupFolderEngines) {
    const Text path = s.SetupFolder + u"\\" + name;
    const int64_t size = SizeOrZero(context, path);
    if (size > kEngineStubBytes) AppendItem(context, path, target);
    if (size >= kEngineStubBytes) all_small = false;
  }
  if (s.SeparateEngineFolder.empty() || !all_small) return;
  const Text own_engine = s.SeparateEngineFolder + u"\\Setup.exe";
  if (SizeOrZero(context, own_engine) > kEngineStubBytes) AppendItem(context, own_engine, target);
}

void AddUpdateModuleItem(EngineContext& context) {
  const auto& s = context.settings;
  const Text module = RunProgramPath(context, kUpdateModuleName);
  if (!s.INSTALLIU || HasSwitch(s.CommandArgs, u"/PS") || module.empty() ||
      !MatchesWrittenProgram(context, module, module)) {
    return;
  }
  context.log.LogEvent(u"Internet Update Module was detected and has been added to be installed");
  context.log.LogLine(u"");
  AppendItem(context, module, context.folders.ProgramFolder + u"\\KVXInternetUpdater.exe");
}

}  // namespace kvx::install::sequence
