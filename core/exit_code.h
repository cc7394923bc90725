// The process exit codes, one value per situation the engine reports.
#pragma once

#include <cstdint>

namespace kvx {

enum class ExitCode : uint32_t {
  kSuccess = 0,
  kDefinitionUnreadable = 1,
  kDefinitionError = 2,
  kFileInstallError = 3,
  kCorrectFoldersError = 4,
  kProgramPathsError = 5,
  kLogNotCreated = 6,
  kProcessesNotClosed = 7,
  kOldUninstallInfoUnusable = 8,
  kUpgradeUninstallerCrashed = 9,
  kUpgradeUninstallerTimedOut = 10,
  kPatchDataNotModifiable = 11,
  kAlreadyInstalled = 12,
  kOldRegistryUnreadable = 13,
  kNotEnoughDiskSpace = 14,
  kRedirectionFailed = 15,
  kCustomPrerequisiteError = 16,
  kComponentMissing = 17,
  kComponentInstallerFailed = 18,
  kComponentInstallerNotStarted = 19,
  kNoVersionToUpgrade = 20,
  kLaunchError = 21,
  kCancelled = 22,
  kPatchError = 23,
  kPatchAlreadyInstalled = 24,
  kNothingToPatch = 25,
  kLicenceUnreadable = 26,
  kVersionInFolder = 27,
  kInstallFolderError = 28,
  kWindowsNotSupported = 29,
  kAdminRequired = 30,
  kNotEnoughMemory = 31,
  kProcessorTooSlow = 32,
  kDisplayTooSmall = 33,
  kColourDepthTooSmall = 34,
  kFilesExistInFolder = 35,
  kNewerVersionInstalled = 36,
  kRunWithoutElevation = 37,
  // Another engine is installing the same program; the number is Windows'
  // ERROR_INSTALL_ALREADY_RUNNING, which deployment tools retry later.
  kAnotherInstallRunning = 1618,
  kRestartNeeded = 3010,
};

// Thrown by EndSetup after its clean-up; only the entry point (and tests) catch it.
struct SetupEnded {
  ExitCode code;
};

}  // namespace kvx
