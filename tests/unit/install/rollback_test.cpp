// Each kind of change: make it as the install does, check it, roll back and
// check the original is back.
#include "install/rollback.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "install/backups.h"
#include "install/file_undo_hooks.h"
#include "install/install_sequence_internal.h"
#include "tests/unit/install/backups_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;
namespace attr = platform::file_attribute;

constexpr char16_t kSharedDlls64[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char16_t kSharedDlls32[] =
    u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The undo operations the install sequence wires, over the simulated shared-DLL
// counters and a library whose registration entry the simulation answers.
struct ProductionUndo {
  explicit ProductionUndo(BackupsFixture& run) : run(run) { install::SetFileUndoHooks(run.context); }

  void Count(const char16_t* key, text::TextView dll, uint32_t count) {
    run.sim.registry.PutDword(platform::RegistryRoot::kLocalMachine, key, dll, count);
  }
  std::optional<uint32_t> CountOf(const char16_t* key, text::TextView dll) const {
    auto value = run.sim.registry.Get(platform::RegistryRoot::kLocalMachine, key, dll);
    if (!value || value->data.size() != 4) return std::nullopt;
    const auto& b = value->data;
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  void Registrable(text::TextView dll) {
    run.sim.shell.SetRegistrationEntry(dll, {platform::RegistrationCall::kDone, {}});
  }
  bool Unregistered(text::TextView dll) const {
    for (const auto& call : run.sim.shell.registration_calls()) {
      if (call.unregister && call.dll_path == dll) return true;
    }
    return false;
  }

  BackupsFixture& run;
};

class RollbackTest : public BackupsFixture, public ::testing::Test {
 protected:
  RollbackTest() : undo(*this) {}

  // Installs content at path as the file phase does: backup when it exists.
  void Install(const Text& path, std::string_view content, const Text& entry = {}) {
    if (Exists(path)) install::BackupOverwrittenFile(context, path);
    Write(path, content);
    context.records.InstalledFiles.push_back(entry.empty() ? path : entry);
  }

  ProductionUndo undo;
};

TEST_F(RollbackTest, NewFilesAreRemovedReadOnlyOnesToo) {
  const Text plain = In(kProgram, u"app.exe"), locked = In(kProgram, u"data.bin");
  Install(plain, "new");
  Install(locked, "new");
  sim.files.SetAttributes(locked, attr::kReadOnly);

  install::RollbackInstall(context);
  EXPECT_FALSE(Exists(plain));
  EXPECT_FALSE(Exists(locked));
}

TEST_F(RollbackTest, OverwrittenFilesGetTheirOriginalBack) {
  const Text a = In(kProgram, u"a.txt"), b = In(u"C:\\Data", u"a.txt");
  Write(a, "old a");
  Write(b, "old b");
  Install(a, "new a");
  Install(b, "new b");
  ASSERT_EQ(Read(In(kProgram, u"OverwriteFileBackups\\1\\a.txt1")), "old b");
  install::SealBackupSets(context);  // the set is sealed once the file phase ended

  install::RollbackInstall(context);
  EXPECT_EQ(Read(a), "old a");
  EXPECT_EQ(Read(b), "old b");
  EXPECT_FALSE(Exists(In(kProgram, u"OverwriteFileBackups")));
}

// A file replaced twice in one run (overlapping items, a patch) has two
// backups: the original and the first run's new file. Last-made goes back
// first, so the original is what stays.
TEST_F(RollbackTest, AFileOverwrittenTwiceGetsTheOriginalBack) {
  const Text a = In(kProgram, u"a.txt");
  Write(a, "original");
  Install(a, "first item");
  Install(a, "second item");
  ASSERT_EQ(Read(In(kProgram, u"OverwriteFileBackups\\1\\a.txt")), "original");
  ASSERT_EQ(Read(In(kProgram, u"OverwriteFileBackups\\1\\a.txt1")), "first item");

  install::RollbackInstall(context);
  EXPECT_EQ(Read(a), "original");
  EXPECT_FALSE(Exists(In(kProgram, u"OverwriteFileBackups")));
}

TEST_F(RollbackTest, HalfDoneChangesDoNotStopTheRest) {
  const Text a = In(kProgram, u"a.txt"), b = In(kProgram, u"b.txt");
  Write(a, "old a");
  Write(b, "old b");
  Install(a, "new a");
  Install(b, "new b");
  context.records.InstalledFiles.push_back(In(kProgram, u"never-copied.txt"));
  sim.files.DeleteFile(In(kProgram, u"OverwriteFileBackups\\1\\a.txt"));

  install::RollbackInstall(context);
  EXPECT_EQ(Read(b), "old b");
  // The set still maps what could not go back.
  EXPECT_TRUE(Exists(In(kProgram, u"OverwriteFileBackups\\1\\ovindex.dat")));
}

TEST_F(RollbackTest, CreatedFoldersGoLastFirstWhenEmpty) {
  const Text top = In(kProgram, u"data"), inner = In(top, u"inner"), kept = In(kProgram, u"kept");
  for (const auto& folder : {top, inner, kept}) {
    sim.files.MakeFolder(folder);
    context.records.CreatedFolders.push_back(folder);
  }
  Install(In(inner, u"f.txt"), "new");
  Write(In(kept, u"user.txt"), "user's own");

  install::RollbackInstall(context);
  EXPECT_FALSE(Exists(top));
  EXPECT_TRUE(Exists(In(kept, u"user.txt")));
}

TEST_F(RollbackTest, SharedDllStaysWhileAnotherProgramCountsIt) {
  struct Case {
    const char16_t* entry_tags;
    int count_before;  // -1: never counted
    bool removed, unregistered;
    std::optional<uint32_t> count_after;
  } cases[] = {
      {u"<32BIT><YESREG>", 2, false, false, 1},
      {u"<32BIT><YESREG>", 1, true, true, std::nullopt},
      {u"<32BIT><NOREG>", 1, true, false, std::nullopt},
      {u"<32BIT><YESREG>", -1, true, true, std::nullopt},  // nobody else uses it
  };
  for (const auto& c : cases) {
    const std::string label = text::ToUtf8(c.entry_tags) + " " + std::to_string(c.count_before);
    BackupsFixture run;
    ProductionUndo production(run);
    const Text dll = u"C:\\Common\\lib.dll";
    run.Write(dll, "new");
    production.Registrable(dll);
    run.context.records.InstalledFiles.push_back(dll + c.entry_tags);
    if (c.count_before >= 0) production.Count(kSharedDlls32, dll, c.count_before);

    install::RollbackInstall(run.context);
    EXPECT_EQ(!run.Exists(dll), c.removed) << label;
    EXPECT_EQ(production.Unregistered(dll), c.unregistered) << label;
    EXPECT_EQ(production.CountOf(kSharedDlls32, dll), c.count_after) << label;
  }
}

TEST_F(RollbackTest, DllsStayWhenNoCounterCanBeAsked) {
  context.records.Undo = {};
  const Text dll = In(kProgram, u"lib.ocx");
  Install(dll, "new", dll + u"<32BIT><NOREG>");
  install::RollbackInstall(context);
  EXPECT_TRUE(Exists(dll));
}

// A system DLL's entry names System32; its bitness says which folder it is in
// and which view counts it.
TEST(RollbackSystemDllTest, RemovesFromTheFolderOfItsBitnessAndRestoresRedirection) {
  struct Case {
    bool windows_64;
    const char16_t* tags;
    bool redirection_off_before;
    const char16_t* counted;  // the counter's value name; the file removed
    const char16_t* counter_key;
    const char16_t* kept;     // the same name in the other folder, untouched
  } cases[] = {
      {true, u"<32BIT><YESREG>", false, u"C:\\Windows\\SysWOW64\\s.dll", kSharedDlls32,
       u"C:\\Windows\\System32\\s.dll"},
      {true, u"<32BIT><YESREG>", true, u"C:\\Windows\\SysWOW64\\s.dll", kSharedDlls32,
       u"C:\\Windows\\System32\\s.dll"},
      {true, u"<64BIT><YESREG>", false, u"C:\\Windows\\System32\\s.dll", kSharedDlls64,
       u"C:\\Windows\\SysWOW64\\s.dll"},
      {true, u"<64BIT><32BIT><YESREG>", true, u"C:\\Windows\\SysWOW64\\s.dll", kSharedDlls32,
       u"C:\\Windows\\System32\\s.dll"},
      {false, u"<32BIT><YESREG>", false, u"C:\\Windows\\System32\\s.dll", kSharedDlls64, nullptr},
  };
  for (const auto& c : cases) {
    BackupsFixture run(c.windows_64);
    ProductionUndo production(run);
    run.Write(c.counted, "ours");
    production.Count(c.counter_key, c.counted, 1);
    if (c.kept) {
      run.Write(c.kept, "other");
      production.Count(c.counter_key == kSharedDlls32 ? kSharedDlls64 : kSharedDlls32, c.kept, 1);
    }
    if (c.redirection_off_before) {
      run.context.platform.files.DisableRedirection();
      run.context.system.RedirectionOff = true;
    }
    run.context.records.InstalledFiles.push_back(Text(kSystem32) + u"\\s.dll" + c.tags);

    install::RollbackInstall(run.context);
    const std::string label = text::ToUtf8(c.tags);
    EXPECT_EQ(production.CountOf(c.counter_key, c.counted), std::nullopt) << label;
    EXPECT_FALSE(run.Exists(c.counted)) << label;
    if (c.kept) {
      EXPECT_EQ(run.Read(c.kept), "other") << label;
      EXPECT_EQ(production.CountOf(c.counter_key == kSharedDlls32 ? kSharedDlls64 : kSharedDlls32,
                                   c.kept),
                1u)
          << label;
    }
    EXPECT_EQ(run.sim.files.redirection_disabled(), c.redirection_off_before) << label;
    EXPECT_EQ(run.context.system.RedirectionOff, c.redirection_off_before) << label;
  }
}

// No uninstall data file names the system set of an undone install: every
// replaced system file is put back in the view it came from, and no set stays.
TEST_F(RollbackTest, ReplacedSystemFilesGetTheirOriginalBackAndNoSetStays) {
  const Text sys = In(kSystem32, u"s.dll");
  Write(In(kSysWow64, u"s.dll"), "old 32-bit");
  Write(sys, "old 64-bit");
  install::BackupSystemFile(context, sys, false);
  Write(In(kSysWow64, u"s.dll"), "new 32-bit");
  context.platform.files.DisableRedirection();
  install::BackupSystemFile(context, sys, true);
  context.platform.files.RevertRedirection();
  Write(sys, "new 64-bit");
  install::BackupSystemFile(context, sys, false);  // the same file replaced twice in the run
  Write(In(kSysWow64, u"s.dll"), "newer 32-bit");

  install::RollbackInstall(context);
  EXPECT_EQ(Read(In(kSysWow64, u"s.dll")), "old 32-bit");
  EXPECT_EQ(Read(sys), "old 64-bit");
  EXPECT_FALSE(Exists(In(kProgram, u"SystemFileBackups")));
  EXPECT_FALSE(sim.files.redirection_disabled());

  BackupsFixture empty;
  install::BackupSystemFile(empty.context, In(kSystem32, u"missing.dll"), false);
  ASSERT_TRUE(empty.Exists(In(kProgram, u"SystemFileBackups\\1")));
  install::RollbackInstall(empty.context);
  EXPECT_FALSE(empty.Exists(In(kProgram, u"SystemFileBackups")));
  EXPECT_FALSE(empty.Exists(In(kProgram, u"OverwriteFileBackups")));
}

TEST_F(RollbackTest, ProgramFolderGoesOnlyWhenThisRunCreatedIt) {
  for (bool created : {false, true}) {
    BackupsFixture run;
    run.context.records.WizardCreatedProgramFolder = created;
    run.Write(In(kProgram, u"left.txt"), "x");
    install::RollbackInstall(run.context);
    EXPECT_EQ(run.Exists(kProgram), !created);
  }
}

TEST_F(RollbackTest, TempFilesOfTheRunAreDeleted) {
  context.settings.UNINSTALLERNAME = u"Uninstall-Acme.exe";
  const Text files[] = {In(kTemp, u"KVXTEMP.GIF"), In(kTemp, u"KVX-SetACL.exe"),
                        PlaceRunProgram(context, u"S-Uninstall-Acme.exe", {'M', 'Z'}),
                        PlaceRunProgram(context, kUpdateModuleName, {'M', 'Z'})};
  for (const auto& file : files) {
    if (!Exists(file)) Write(file, "x");
  }
  install::RollbackInstall(context);
  for (const auto& file : files) EXPECT_FALSE(Exists(file)) << text::ToUtf8(file);
  EXPECT_FALSE(Exists(files[2].substr(0, files[2].rfind(u'\\')))) << "the run's own folder";
}

TEST_F(RollbackTest, UnreversedUpgradeDataOfThisProductIsReported) {
  struct Case {
    const char* product;
    bool reported;
  } cases[] = {{"Acme 1.0", true}, {"Other 2.0", false}};
  for (const auto& c : cases) {
    BackupsFixture run;
    run.Write(In(kTemp, u"KVXUpgradeTemp\\upgfilelist.dat"), std::string(c.product) + "\r\n1\r\n");
    install::RollbackInstall(run.context);
    ASSERT_EQ(run.sim.ui.shown.size(), c.reported ? 1u : 0u) << c.product;
    if (c.reported) {
      EXPECT_TRUE(text::StartsWith(run.sim.ui.shown[0].message,
                                   Text(u"During an attempt to cancel installation, some upgrade data "
                                        u"that had already been removed from original locations "
                                        u"and placed into an intermediate state could not be "
                                        u"reversed.  You may still have this data in an "
                                        u"intermediate state located at: ") +
                                       kTemp +
                                       u"\\KVXUpgradeTemp. Inside that folder"));
    }
  }
}

TEST_F(RollbackTest, RunsOnceResetsInUseNumberAndRemovesThePlannedRestorePoint) {
  install::sequence::BeginRestorePoint(context);
  ASSERT_EQ(sim.shell.restore_points.size(), 1u);
  const int64_t point = *sim.shell.restore_points.begin();
  context.records.InUseFolderNumber = 4;
  const Text file = In(kProgram, u"a.txt");
  Install(file, "new");

  install::RollbackInstall(context);
  Write(file, "user's later file");
  install::RollbackInstall(context);
  // The point is still open while the install runs: it is cancelled, once.
  EXPECT_TRUE(sim.shell.restore_points.empty());
  ASSERT_EQ(sim.shell.restore_calls.size(), 2u);
  EXPECT_EQ(sim.shell.restore_calls[1].event_type, 101u);  // END_SYSTEM_CHANGE
  EXPECT_EQ(sim.shell.restore_calls[1].point_type, 13u);   // CANCELLED_OPERATION
  EXPECT_EQ(sim.shell.restore_calls[1].sequence, point);
  EXPECT_EQ(context.records.InUseFolderNumber, 0);
  EXPECT_TRUE(Exists(file));
}

}  // namespace
}  // namespace kvx::testing
