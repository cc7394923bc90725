// Self-extracting packages that are installed without any window: extracted
// into a fresh temp folder, then their setup.exe runs with a quiet
// configuration.
#pragma once

#include "install/run_program.h"

namespace kvx::install {

enum class PackageStep { kNotPackage, kReady, kFailed };

// For a waited command marked "*MS-SFX-SILENT*": extracts the package and
// points options at the extracted setup.exe. kReady leaves the extraction
// folder in `extraction_folder` for the caller to delete after the run;
// kFailed has deleted it already.
PackageStep PrepareSilentPackage(EngineContext& context, RunProgramOptions& options,
                                 text::Text& extraction_folder);

}  // namespace kvx::install
