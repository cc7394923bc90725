// Every phase of the install that changes the system, met by each kind of
// fault: after the run the simulated file system and registry are as they were
// before it, except what the row names as kept, with its reason.
#include "tests/unit/install/fault_matrix_fixture.h"

namespace kvx::testing {
namespace {

using platform::RegistryRoot;

enum class Fault { kAccessDenied, kDiskFull, kSharingViolation, kCancel };

// How a row's fault is placed.
enum class Placement {
  kNotOnWindows,   // Windows gives no such failure at this phase: the reason says why
  kPath,           // a file-system path: refused, or held open by another program
  kFileCall,       // the named file-system call on the path fails (a full disk)
  kWholeDrive,     // drive C: fills up
  kRegistryKey,    // a key of HKLM or HKCU (physical path) refuses every call
  kShellLink,      // the next shell link fails
  kProgramStart,   // the program path refuses to start
  kCancelButton,   // the user presses Cancel
};

// The outcome the Parts prescribe.
enum class Outcome {
  kUndone,     // the run ends and leaves the state as before (less `kept`)
  kInstalled,  // the phase only reports the failure; the install completes
  kNone,       // no such fault
};

struct Row {
  const char* phase;
  Fault fault;
  Placement placement;
  const char16_t* target;    // path or key the fault hits
  const char* operation;     // for kFileCall
  const char* reached;       // placed at the first message pump after this log line; null: before the run
  Outcome outcome;
  std::optional<ExitCode> exit_code;
  std::vector<std::string> kept;  // snapshot items that may differ afterwards (prefixes)
  const char* reason;             // why the outcome or the kept items are right
  const char* failure_logged;     // kInstalled: the log line that reports the failed step
  const char* missing;            // kInstalled: the item the failed step did not make
};

constexpr char kLog[] = "D:\\Dist\\Install Log-Tool.txt";
constexpr char16_t kProgramFolder[] = u"C:\\Program Files\\Tool 2.0";
constexpr char kLogStays[] = "the log of a failed install stays in the setup folder for the user";

constexpr ExitCode kFailed = ExitCode::kFileInstallError;
constexpr ExitCode kCancelled = ExitCode::kCancelled;
constexpr ExitCode kInstalledCode = ExitCode::kSuccess;

const Row kMatrix[] = {
    // --- folders: C:\Program Files\Tool 2.0\Data is created for data.bin ---
    {"folders", Fault::kAccessDenied, Placement::kPath, u"C:\\Program Files\\Tool 2.0\\Data",
     nullptr, nullptr, Outcome::kUndone, kFailed, {kLog}, kLogStays, nullptr, nullptr},
    {"folders", Fault::kDiskFull, Placement::kFileCall, u"C:\\Program Files\\Tool 2.0\\Data",
     "CreateDirectory", nullptr, Outcome::kUndone, kFailed, {kLog}, kLogStays, nullptr, nullptr},
    {"folders", Fault::kSharingViolation, Placement::kNotOnWindows, nullptr, nullptr, nullptr,
     Outcome::kNone, std::nullopt, {},
     "creating a folder opens no file, so no other program's open file can stand in its way",
     nullptr, nullptr},
    {"folders", Fault::kCancel, Placement::kCancelButton, nullptr, nullptr,
     " - Creating target folder: C:\\Program Files\\Tool 2.0\\Data", Outcome::kUndone, kCancelled,
     {}, "", nullptr, nullptr},
    // --- files: app.exe is new in the program folder ---
    {"files", Fault::kAccessDenied, Placement::kPath, u"C:\\Program Files\\Tool 2.0\\app.exe",
     nullptr, nullptr, Outcome::kUndone, kFailed, {kLog}, kLogStays, nullptr, nullptr},
    {"files", Fault::kDiskFull, Placement::kWholeDrive, u"C:", nullptr,
     " - Processing file (ERROR MODE 1): D:\\Dist\\app.exe<TO>C:\\Program Files\\Tool 2.0\\app.exe",
     Outcome::kUndone, kFailed, {kLog}, kLogStays, nullptr, nullptr},
    {"files", Fault::kSharingViolation, Placement::kPath, u"D:\\Dist\\app.exe", nullptr, nullptr,
     Outcome::kUndone, kFailed, {kLog}, kLogStays, nullptr, nullptr},
    {"files", Fault::kCancel, Placement::kCancelButton, nullptr, nullptr,
     " - File copied successfully", Outcome::kUndone, kCancelled, {}, "", nullptr, nullptr},
    // --- backups: readme.txt is overwritten after its backup ---
    {"backups", Fault::kAccessDenied, Placement::kPath,
     u"C:\\Program Files\\Tool 2.0\\OverwriteFileBackups", nullptr, nullptr, Outcome::kUndone,
     kFailed, {kLog}, kLogStays, nullptr, nullptr},
    {"backups", Fault::kDiskFull, Placement::kWholeDrive, u"C:", nullptr,
     " - File copied successfully", Outcome::kUndone, kFailed, {kLog}, kLogStays, nullptr,
     nullptr},
    {"backups", Fault::kSharingViolation, Placement::kPath,
     u"C:\\Program Files\\Tool 2.0\\readme.txt", nullptr, nullptr, Outcome::kUndone, kFailed,
     {kLog}, kLogStays, nullptr, nullptr},
    {"backups", Fault::kCancel, Placement::kCancelButton, nullptr, nullptr,
     " - Back up original file to OverwriteFileBackups folder", Outcome::kUndone, kCancelled, {},
     "", nullptr, nullptr},
};

class FaultMatrixTest : public FaultMatrixFixture {
 protected:
  void Place(const Row& row) {
    const text::Text target = row.target ? text::Text(row.target) : text::Text();
    switch (row.placement) {
      case Placement::kPath:
        if (row.fault == Fault::kAccessDenied) sim.files.DenyAccess(target);
        if (row.fault == Fault::kSharingViolation) sim.files.LockFile(target);
        break;
      case Placement::kFileCall:
        sim.files.FailNextCallOn(row.operation, target, platform::win_error::kDiskFull);
        break;
      case Placement::kWholeDrive: {
        platform::DiskSpace space;
        sim.files.GetDiskFreeSpace(target, space);
        sim.files.SetCapacity(target, sim::SimFileSystem::kDefaultCapacity - space.free_to_caller);
        break;
      }
      case Placement::kRegistryKey: {
        const bool user = target.rfind(u"HKCU\\", 0) == 0;
        sim.registry.DenyAccess(user ? RegistryRoot::kCurrentUser : RegistryRoot::kLocalMachine,
                                target.substr(5));
        break;
      }
      case Placement::kShellLink:
        sim.shell.FailNextShellLink(Code(row.fault));
        break;
      case Placement::kProgramStart:
        sim.processes.RefuseStart(target, Code(row.fault));
        break;
      case Placement::kCancelButton:
        install::CancelInstall(context);
        break;
      case Placement::kNotOnWindows:
        break;
    }
  }

  static platform::WinError Code(Fault fault) {
    switch (fault) {
      case Fault::kAccessDenied: return platform::win_error::kAccessDenied;
      case Fault::kDiskFull: return platform::win_error::kDiskFull;
      case Fault::kSharingViolation: return platform::win_error::kSharingViolation;
      case Fault::kCancel: break;
    }
    return 0;
  }

  // The row's fault, before the run or at the first pump after its log line.
  void Arrange(const Row& row) {
    if (!row.reached) return Place(row);
    sim.ui.on_pump = [this, &row, placed = false]() mutable {
      if (placed || !Logged(row.reached)) return;
      placed = true;
      Place(row);
    };
  }

  bool Logged(const std::string& line) {
    const auto lines = EventLines(sim.files.ReadText(u"D:\\Dist\\Install Log-Tool.txt"));
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

bool IsKept(const std::string& difference, const std::vector<std::string>& kept) {
  for (const auto& item : kept) {
    if (difference.compare(2, item.size(), item) == 0) return true;
  }
  return false;
}

std::string Name(const Row& row) {
  static const char* const kFaults[] = {"access denied", "disk full", "sharing violation",
                                        "cancel"};
  return std::string(row.phase) + " x " + kFaults[static_cast<int>(row.fault)];
}

TEST(FaultMatrix, EveryPhaseMeetsEveryFaultAndLeavesTheSystemAsItWas) {
  for (const Row& row : kMatrix) {
    SCOPED_TRACE(Name(row));
    if (row.outcome == Outcome::kNone) {
      EXPECT_EQ(row.placement, Placement::kNotOnWindows);
      EXPECT_STRNE(row.reason, "");
      continue;
    }
    struct Run : FaultMatrixTest {
      void TestBody() override {}
      using FaultMatrixTest::Arrange;
      using FaultMatrixTest::StartInstall;
      using FaultMatrixTest::sim;
      using FaultMatrixTest::Logged;
    } run;
    const SimSnapshot before = TakeSnapshot(run.sim);
    run.Arrange(row);
    EXPECT_EQ(run.StartInstall(), row.exit_code);
    const SimSnapshot after = TakeSnapshot(run.sim);
    if (row.outcome == Outcome::kInstalled) {
      EXPECT_TRUE(run.Logged(row.failure_logged)) << row.failure_logged;
      EXPECT_EQ(after.count(row.missing), 0u) << row.missing << " (" << row.reason << ")";
      continue;
    }
    std::vector<std::string> left;
    for (const auto& difference : SnapshotDiff(before, after)) {
      if (!IsKept(difference, row.kept)) left.push_back(difference);
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << row.reason;
  }
}

}  // namespace
}  // namespace kvx::testing
