// The System Restore point around the install: decided once, begun before
// anything changes and finalized at the end. Its failures are only logged.
#include "install/install_sequence_internal.h"
#include "install/uninstall_data.h"
#include "core/switches.h"

namespace kvx::install::sequence {
namespace {

// Sent as the first two arguments of shell.SetRestorePoint: 100 opens a point in
// BeginRestorePoint, and 101 ends one in FinalizeRestorePoint and RemoveRestorePoint.
constexpr uint32_t kBeginSystemChange = 100;
constexpr uint32_t kEndSystemChange = 101;
// The point's type when opening or finalizing an install; kCancelledOperation replaces it when an
// open point is ended by RemoveRestorePoint.
constexpr uint32_t kApplicationInstall = 0;
constexpr uint32_t kCancelledOperation = 13;
// The description field holds 256 characters with its terminating zero.
constexpr size_t kMaxDescription = 255;

// Logged by LogSuccess after each success line, and only on Windows 8 or later.
constexpr char16_t kWindows8Note[] =
    u"Note: On Windows 8 or greater OS's, a restore point might not actually have been created "
    u"despite what it says above if a restore point had already been created on the system "
    u"within the previous 24 hours. This is 'by design' functionality of these OS's.";

bool IsOlderThanXp(const SystemFacts& system) {
  // Versions 5.0 and below are older; 5.1 onward passes, so those systems keep the restore point
  // decision from the switches.
  return system.OsMajor < 5 || (system.OsMajor == 5 && system.OsMinor == 0);
}

bool IsWindows8OrLater(const SystemFacts& system) {
  // True for version 6.2 and above, and for any major version above 6.
  return system.OsMajor > 6 || (system.OsMajor == 6 && system.OsMinor >= 2);
}

void LogSuccess(EngineContext& context, TextView line) {
  context.log.LogEvent(line);
  if (IsWindows8OrLater(context.system)) context.log.LogEvent(kWindows8Note);
}

// An open point ended as cancelled is discarded by Windows; a finalized one
// must be removed by its number.
bool RemoveRestorePoint(EngineContext& context, int64_t sequence) {
  auto& s = context.settings;
  auto& shell = context.platform.shell;
  // A point still open in the settings is ended as cancelled instead of being removed by the
  // captured number. The settings are cleared before the call, so they no longer show an open
  // point whether or not the cancel succeeds.
  if (s.RestorePointSequence != 0) {
    int64_t open = s.RestorePointSequence;
    s.RestorePointSequence = 0;
    const bool cancelled = shell.SetRestorePoint(kEndSystemChange, kCancelledOperation, u"", open);
    context.log.LogEvent(cancelled ? u"Restore Point cancelled"
                                   : u"Restore Point cancellation failed (okay for non-Admins)");
    return cancelled;
  }
  platform::WinError error = 0;
  // RemoveRestorePoint returns one of three outcomes. Only kRemoved counts as success;
  // kUnavailable falls through to the skipped message after the switch.
  switch (shell.RemoveRestorePoint(sequence, error)) {
    case platform::Shell::RestorePointRemoval::kRemoved:
      context.log.LogEvent(u"Restore Point removed");
      return true;
    case platform::Shell::RestorePointRemoval::kFailed:
      context.log.LogEvent(u"Restore Point removal failed: error " + text::FromInt(error));
      return false;
    case platform::Shell::RestorePointRemoval::kUnavailable: break;
  }
  context.log.LogEvent(u"Restore Point removal is not available on this system - skipped");
  return false;
}

}  // namespace

void DecideRestorePoint(EngineContext& context) {
  auto& s = context.settings;
  // Later lines override earlier ones. /SRY or ForceRestorePoint beats /SRN and the builder key,
  // and an older-than-XP system beats everything. Example: with NOSYSTEMRESTORE set and /SRY
  // given, a point is created on XP but not on 5.0.
  s.NoRestorePoint = s.NOSYSTEMRESTORE;
  if (HasSwitch(s.CommandArgs, u"/SRN") || s.BuilderKeyPresent) s.NoRestorePoint = true;
  if (HasSwitch(s.CommandArgs, u"/SRY") || s.ForceRestorePoint) s.NoRestorePoint = false;
  if (IsOlderThanXp(context.system)) s.NoRestorePoint = true;
}

void BeginRestorePoint(EngineContext& context) {
  auto& s = context.settings;
  if (s.NoRestorePoint) {
    context.log.LogEvent(u"Restore Point not created for this install.");
    return;
  }
  // Cut to the field's limit. A 300-character "Installed ..." text keeps its first 255 characters.
  const Text description = (u"Installed " + NameWithVersion(context)).substr(0, kMaxDescription);
  context.log.LogEvent(u"Create Restore Point: " + description);
  // A sequence number already in the settings means a point is open from earlier in this run. It
  // is reused rather than opening a second one.
  bool begun = s.RestorePointSequence != 0;
  if (!begun) {
    int64_t sequence = 0;
    begun = context.platform.shell.SetRestorePoint(kBeginSystemChange, kApplicationInstall,
                                                   description, sequence);
    if (begun) s.RestorePointSequence = static_cast<int32_t>(sequence);
  }
  // The undo step is registered only when a real sequence number exists. The lambda captures the
  // number by value, so it still names this point after FinalizeRestorePoint sets the settings
  // field back to 0.
  if (s.RestorePointSequence != 0) {
    context.records.Undo.RemoveRestorePoint = [sequence = s.RestorePointSequence](
                                                  EngineContext& run) {
      return RemoveRestorePoint(run, sequence);
    };
  }
  if (begun) {
    LogSuccess(context, u"Restore Point created successfully");
  } else {
    context.log.LogEvent(u"Restore Point creation failed (okay for non-Admins)");
  }
}

// Runs whenever a point was planned, also when beginning it failed: the
// sequence number is then 0 and the call fails harmlessly.
void FinalizeRestorePoint(EngineContext& context) {
  auto& s = context.settings;
  if (s.NoRestorePoint) return;
  context.log.LogEvent(u"Finalize Restore Point: " + NameWithVersion(context) + u" Install");
  // The number is copied into a local because SetRestorePoint takes it as an int64_t variable.
  int64_t sequence = s.RestorePointSequence;
  const bool done = context.platform.shell.SetRestorePoint(kEndSystemChange, kApplicationInstall,
                                                           u"", sequence);
  // Cleared whatever the result. A later undo call to RemoveRestorePoint therefore takes its
  // remove-by-number branch, not the cancel branch.
  s.RestorePointSequence = 0;
  if (done) {
    LogSuccess(context, u"Restore Point finalization succeeded");
  } else {
    context.log.LogEvent(u"Restore Point finalization failed (okay for non-Admins)");
  }
  // A blank log line closes the restore point block.
  context.log.LogLine(u"");
}

}  // namespace kvx::install::sequence
