/*
 * Turns a waited command that carries kMarker into a quiet run of an extracted setup.exe. The
 * package part of the command is extracted, hidden and waited, into a numbered folder under the
 * run's temp folder. A config.xml holding kQuietConfiguration is written beside setup.exe, and the
 * options are rewritten to start that setup with it. Every failure after the folder is chosen
 * deletes that folder.
 */
#include "install/run_program_package.h"

#include "core/errors.h"
#include "core/run_temp_folder.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr char16_t kMarker[] = u"*MS-SFX-SILENT*";
// This is the highest n tried for KVXTFT1-n; when all 3000 folders exist, the package step fails.
constexpr int kMaxFolderNumber = 3000;
constexpr char16_t kQuietConfiguration[] =
    u"<Configuration Product=\"*\">\r\n"
    u"<Display Level=\"none\" CompletionNotice=\"no\" SuppressModal=\"yes\" AcceptEula=\"yes\" />\r\n"
    u"<Setting Id=\"SETUP_REBOOT\" Value=\"NEVER\" />\r\n"
    u"</Configuration>\r\n";

// The package's setup is started with the engine's rights, so it is
// extracted inside the run's own folder, where nothing can be put beside it
// or in its place beforehand.
Text TempBase(EngineContext& context) {
  try {
    return RunTempFolder(context);
  } catch (const FileError&) {
    return {};
  }
}

// The first KVXTFT1-n that does not exist yet; empty when all are taken.
Text FreeExtractionFolder(EngineContext& context, const Text& base) {
  for (int n = 1; n <= kMaxFolderNumber; ++n) {
    Text folder = base + u"\\KVXTFT1-" + text::FromInt(n);
    if (!context.files.FolderExistsU(folder)) return folder;
  }
  return {};
}

bool WriteConfiguration(EngineContext& context, const Text& path) {
  try {
    context.files.WriteTextFile(path, kQuietConfiguration,
                                static_cast<int>(fileio::TextEncoding::kAnsi), false);
  } catch (const FileError&) {
    return false;
  }
  // Success also requires the file to exist after the write.
  return context.files.FileExistsU(path);
}

bool Extract(EngineContext& context, const Text& package, const Text& folder) {
  RunProgramOptions extract;
  // The extractor's command carries no marker, so this nested RunProgramEx launches it directly as
  // kNotPackage.
  extract.program = package + u" /extract:\"" + folder + u"\" /quiet";
  extract.wait = true;
  extract.show_state = platform::show_window::kHide;
  extract.method = kCreateProcess;
  return RunProgramEx(context, extract);
}

}  // namespace

PackageStep PrepareSilentPackage(EngineContext& context, RunProgramOptions& options,
                                 Text& extraction_folder) {
  if (!options.wait) return PackageStep::kNotPackage;
  auto& system = context.platform.system;
  const size_t in_program = system.UpperCase(options.program).find(kMarker);
  const bool in_arguments = system.UpperCase(options.arguments).find(kMarker) != text::npos;
  if (in_program == text::npos && !in_arguments) return PackageStep::kNotPackage;
  // When there is no system temp path, the command runs as an ordinary one, with the marker still
  // in it.
  if (text::CutAtNul(context.platform.system.GetTempPath()).empty()) return PackageStep::kNotPackage;
  const Text base = TempBase(context);
  if (base.empty()) return PackageStep::kFailed;

  // For example, "pkg.exe *MS-SFX-SILENT*" gives the package "pkg.exe"; a marker that appears only
  // in the arguments leaves the whole program text as the package.
  const Text package = in_program != text::npos
                           ? text::Trim(TextView(options.program).substr(0, in_program))
                           : options.program;
  extraction_folder = FreeExtractionFolder(context, base);
  if (extraction_folder.empty()) return PackageStep::kFailed;
  const Text setup = extraction_folder + u"\\setup.exe";
  if (!Extract(context, package, extraction_folder) || !context.files.FileExistsU(setup) ||
      !WriteConfiguration(context, extraction_folder + u"\\config.xml")) {
    context.files.DeleteFolderTree(extraction_folder);
    return PackageStep::kFailed;
  }
  options.program = u"\"" + setup + u"\"";  // the temp path may hold blanks and dots
  // The config path is relative. With the folder cleared, the launch uses setup.exe's own folder,
  // which is where config.xml was written.
  options.arguments = u"/config config.xml";
  options.folder.clear();
  return PackageStep::kReady;
}

}  // namespace kvx::install
