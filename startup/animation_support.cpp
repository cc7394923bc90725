#include "startup/animation_support.h"

#include "install/run_program.h"

namespace kvx::startup {
namespace {

using text::Text;

constexpr int kSupportProgramResource = 15;
constexpr text::TextView kSupportProgramName = u"\\KVXAnimSupport.exe";

// The engine's own copy of the support program, written to the temp folder.
// Throws FileError when it cannot be written; false without the resource.
bool WriteSupportProgram(EngineContext& context, const Text& target) {
  auto& files = context.files;
  if (files.FileExistsU(target)) files.Kill(target);
  std::vector<uint8_t> bytes;
  if (context.platform.system.LoadRcData(kSupportProgramResource, bytes) != 0) return false;
  files.WriteBinaryFile(target, bytes);
  return true;
}

// The distribution's own support program wins over the engine's copy.
bool RunSupportProgram(EngineContext& context) {
  Text program = context.settings.SetupFolder + Text(kSupportProgramName);
  if (!context.files.FileExistsU(program)) {
    program = context.folders.TempFolder + Text(kSupportProgramName);
    if (!WriteSupportProgram(context, program)) return false;
  }
  install::RunProgramOptions options;
  options.program = u"\"" + program + u"\"";
  options.arguments = context.folders.SystemFolder;
  options.wait = true;
  options.show_state = platform::show_window::kHide;
  options.method = install::kShellExecuteEx;
  install::RunProgramEx(context, options);
  return true;
}

bool AnimationFilesPresent(EngineContext& context) {
  return context.files.FileExistsU(context.folders.SystemFolder + u"\\Gif89.dll") &&
         context.files.FileExistsU(context.folders.TempFolder + u"\\KVXTEMP.GIF");
}

bool SupportAvailable(EngineContext& context) {
  try {
    return RunSupportProgram(context) && AnimationFilesPresent(context);
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace

void PrepareAnimationSupport(EngineContext& context) {
  auto& s = context.settings;
  s.AnimationAvailable = s.SHOWANIMATION && SupportAvailable(context);
}

}  // namespace kvx::startup
