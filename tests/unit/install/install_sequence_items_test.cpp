/*
 * Tests of the steps that fill the install item list (engine copies, the update module) and of the
 * system restore point the install opens, finalizes, cancels or removes. Table tests build a fresh
 * simulated Windows and EngineContext for each case, call one sequence step directly and compare
 * the items it appended. Whole-install tests run the fixture's Install and check the calls the
 * simulated shell recorded and the lines written to the install log.
 */
#include "install/install_sequence_internal.h"
#include "install/rollback.h"
#include "tests/unit/install/install_sequence_fixture.h"

namespace kvx::testing {
namespace {

using ItemsTest = SequenceFixture;

// Returns the source path of every item from index `from` on; with a context built inside a case,
// index 0 covers only the items the step under test appended, since such a context starts with
// none.
std::vector<text::Text> AppendedSources(const EngineContext& context, size_t from) {
  std::vector<text::Text> sources;
  const auto& items = context.items.install_items;
  for (size_t i = from; i < items.size(); ++i) sources.push_back(items[i].source_path);
  return sources;
}

// The table fixes the choice by file size. In the first case the 300 KB Setup.exe and the 250 KB
// SetupProgram.exe are taken and the 100 KB ZSet1.exe is not. A 500 KB own engine wins over a 150
// KB Setup.exe. A 200 KB Setup.exe beside a 500 KB own engine, and a 100 KB one beside a 150 KB
// own engine, give no item at all.
TEST_F(ItemsTest, EngineCopyTakesLargeSetupFolderEnginesElseTheEnginesOwn) {
  struct Case {
    std::vector<std::pair<const char16_t*, size_t>> setup_files;  // name, kilobytes
    size_t own_engine_kb;  // 0: the definition was not named on the command line
    std::vector<text::Text> expected;
  };
  const Case cases[] = {
      {{{u"Setup.exe", 300}, {u"ZSet1.exe", 100}, {u"SetupProgram.exe", 250}}, 0,
       {u"D:\\Dist\\Setup.exe", u"D:\\Dist\\SetupProgram.exe"}},
      {{}, 500, {u"C:\\Engine\\Setup.exe"}},
      {{}, 0, {}},
      {{{u"Setup.exe", 150}}, 500, {u"C:\\Engine\\Setup.exe"}},
      {{{u"Setup.exe", 200}}, 500, {}},
      {{{u"Setup.exe", 100}}, 150, {}},
  };
  for (const auto& c : cases) {
    // A new simulation and context for each case, so files written for one case cannot be seen by
    // the next, and the fixture's own sim stays untouched.
    sim::SimWindows fresh;
    EngineContext run{fresh.platform()};
    fresh.files.AddDrive(u"D:");
    fresh.files.MakeFolder(u"D:\\Dist");
    run.settings.SetupFolder = u"D:\\Dist";
    for (const auto& [name, kb] : c.setup_files) {
      // The file's size comes only from its length: kb * 1024 bytes of 'x', so 300 gives 307200
      // bytes.
      fresh.files.WriteFile(u"D:\\Dist\\" + text::Text(name), std::string(kb * 1024, 'x'));
    }
    // An own engine size of zero leaves SeparateEngineFolder unset and writes no engine file.
    if (c.own_engine_kb) {
      run.settings.SeparateEngineFolder = u"C:\\Engine";
      fresh.files.MakeFolder(u"C:\\Engine");
      fresh.files.WriteFile(u"C:\\Engine\\Setup.exe", std::string(c.own_engine_kb * 1024, 'x'));
    }
    run.folders.ProgramFolder = kProgram;
    install::sequence::AddEngineCopyItems(run);
    EXPECT_EQ(AppendedSources(run, 0), c.expected);
    // Whichever engine is picked, every appended item targets the same kvxexec.dat in the program
    // folder, with ErrorMode 0.
    for (const auto& item : run.items.install_items) {
      EXPECT_EQ(item.target_path, u"C:\\Program Files\\Tool 2.0\\kvxexec.dat");
      EXPECT_EQ(item.ErrorMode, 0);
    }
  }
}

// Programs named like engines beside an engine that carries its definition
// are someone else's files: only the running engine is kept.
TEST_F(ItemsTest, AnEngineCarryingItsDefinitionKeepsOnlyItself) {
  // module is the running engine's path, handed to the sim through module_file_name; module_kb is
  // the size written to it.
  struct Case {
    const char16_t* module;
    size_t module_kb;
    std::vector<text::Text> expected;
  } cases[] = {
      {u"D:\\Dist\\Setup.exe", 300, {u"D:\\Dist\\Setup.exe"}},
      {u"D:\\Dist\\MyProduct-2.0.exe", 300, {u"D:\\Dist\\MyProduct-2.0.exe"}},
      {u"D:\\Dist\\Setup.exe", 150, {}},
  };
  for (const auto& c : cases) {
    sim::SimWindows fresh;
    EngineContext run{fresh.platform()};
    fresh.files.AddDrive(u"D:");
    // 400 KB decoys in D:\Dist. Setup.exe is among them, so in the first and third cases the write
    // of the module overwrites it with the case's own size.
    for (const char16_t* planted : {u"ZSet1.exe", u"SetupProgram.exe", u"Setup.exe"}) {
      fresh.files.WriteFile(u"D:\\Dist\\" + text::Text(planted), std::string(400 * 1024, 'p'));
    }
    fresh.files.WriteFile(c.module, std::string(c.module_kb * 1024, 'x'));
    fresh.system.module_file_name = c.module;
    run.settings.SetupFolder = u"D:\\Dist";
    // The engine folder is the setup folder itself, and the definition travels inside the engine.
    run.settings.SeparateEngineFolder = u"D:\\Dist";
    run.settings.DefinitionCarried = true;
    run.folders.ProgramFolder = kProgram;
    install::sequence::AddEngineCopyItems(run);
    EXPECT_EQ(AppendedSources(run, 0), c.expected) << text::ToUtf8(c.module) << " " << c.module_kb;
  }
}

// The fixture starts with two items (the reserved uninstaller slot and app.exe), so a count of 2
// means no engine copy was added despite the 300 KB Setup.exe.
TEST_F(ItemsTest, NoWriteKvxFilesMeansNoEngineCopy) {
  sim.files.WriteFile(u"D:\\Dist\\Setup.exe", std::string(300 * 1024, 'x'));
  context.settings.NOWRITEKVXFILES = true;
  install::sequence::AddEngineCopyItems(context);
  EXPECT_EQ(context.items.install_items.size(), 2u);
}

TEST_F(ItemsTest, UpdateModuleIsInstalledUnlessSwitchedOff) {
  // kWritten places the module in the run's own temp folder; kChanged places it and then
  // overwrites its bytes; kNone places nothing.
  enum Module { kWritten, kNone, kChanged };
  struct Case {
    Module module;
    const char16_t* args;
    bool setting;
    bool added;
  };
  const Case cases[] = {{kWritten, u"", true, true},
                        {kNone, u"", true, false},
                        {kChanged, u"", true, false},
                        {kWritten, u"/VERYSILENT /PS", true, false},
                        {kWritten, u"", false, false}};
  // A file of the module's name in the shared temp folder is not the run's.
  sim.files.WriteFile(text::Text(kTemp) + u"\\KVXIU.exe", "MZ");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    // Clears the previous case's module, so a kNone case really has no module to find.
    RemoveRunTempFolder(context);
    text::Text module;
    if (c.module != kNone) module = PlaceRunProgram(context, kUpdateModuleName, {'M', 'Z'});
    if (c.module == kChanged) sim.files.WriteFile(module, "ZM");
    // Drops anything a previous case appended, back to the fixture's two items.
    context.items.install_items.resize(2);
    context.settings.CommandArgs = c.args;
    context.settings.INSTALLIU = c.setting;
    install::sequence::AddUpdateModuleItem(context);
    ASSERT_EQ(context.items.install_items.size(), c.added ? 3u : 2u) << text::ToUtf8(c.args);
    if (!c.added) continue;
    EXPECT_EQ(context.items.install_items[2].source_path, module);
    EXPECT_TRUE(text::StartsWith(module, text::Text(kTemp) + u"\\KVXRUN")) << text::ToUtf8(module);
    EXPECT_EQ(context.items.install_items[2].target_path,
              u"C:\\Program Files\\Tool 2.0\\KVXInternetUpdater.exe");
  }
}

// /SRN, the builder key or NOSYSTEMRESTORE each suppress the point; /SRY after /SRN brings it
// back; ForceRestorePoint overrides the builder key; with /SRY, OS 5.0 still gets no point while
// 5.1 does.
TEST_F(ItemsTest, RestorePointDecision) {
  struct Case {
    const char16_t* args;
    bool builder_key, setting, forced;
    uint32_t major, minor;
    bool no_point;
  };
  const Case cases[] = {
      {u"", false, false, false, 10, 0, false},
      {u"/SRN", false, false, false, 10, 0, true},
      {u"", true, false, false, 10, 0, true},
      {u"", false, true, false, 10, 0, true},
      {u"/SRN /SRY", false, false, false, 10, 0, false},
      {u"", true, false, true, 10, 0, false},
      {u"/SRY", false, false, false, 5, 0, true},
      {u"/SRY", false, false, false, 5, 1, false},
  };
  // The fixture's context is reused for all cases; each field the decision reads is set again on
  // every pass.
  for (const auto& c : cases) {
    auto& s = context.settings;
    s.CommandArgs = c.args;
    s.BuilderKeyPresent = c.builder_key;
    s.NOSYSTEMRESTORE = c.setting;
    s.ForceRestorePoint = c.forced;
    context.system.OsMajor = c.major;
    context.system.OsMinor = c.minor;
    install::sequence::DecideRestorePoint(context);
    EXPECT_EQ(s.NoRestorePoint, c.no_point) << text::ToUtf8(c.args) << c.major << c.minor;
  }
}

// The description joins NAME "Tool" and VERSION " 2.0"; the finalizing call carries the sequence
// number 41, and the context's copy is back to 0 afterwards.
TEST_F(ItemsTest, RestorePointIsBegunAndFinalizedAroundTheInstall) {
  EXPECT_EQ(Install(), std::nullopt);
  ASSERT_EQ(sim.shell.restore_calls.size(), 2u);
  EXPECT_EQ(sim.shell.restore_calls[0].event_type, 100u);
  EXPECT_EQ(sim.shell.restore_calls[0].description, u"Installed Tool 2.0");
  EXPECT_EQ(sim.shell.restore_calls[1].event_type, 101u);
  EXPECT_EQ(sim.shell.restore_calls[1].sequence, 41);
  EXPECT_EQ(context.settings.RestorePointSequence, 0);
  EXPECT_TRUE(Logged(" - Restore Point created successfully"));
  EXPECT_TRUE(Logged(" - Finalize Restore Point: Tool 2.0 Install"));
}

// A failed install leaves no restore point describing it: one still open is
// ended as cancelled, which discards it.
TEST_F(ItemsTest, FailedInstallCancelsItsOpenRestorePoint) {
  // A fatal item whose source is locked makes the copy fail and the install end with
  // kFileInstallError, after the point was opened.
  context.items.install_items.back().ErrorMode = 1;  // fatal
  sim.files.LockFile(u"D:\\Dist\\app.exe");
  EXPECT_EQ(Install(), ExitCode::kFileInstallError);
  ASSERT_EQ(sim.shell.restore_calls.size(), 2u);
  EXPECT_EQ(sim.shell.restore_calls[1].event_type, 101u);
  EXPECT_EQ(sim.shell.restore_calls[1].point_type, 13u);
  EXPECT_EQ(sim.shell.restore_calls[1].sequence, 41);
  EXPECT_TRUE(sim.shell.restore_points.empty());
}

// A rollback after the point was finalized removes it by its number, or says
// why it could not (Wine has no working removal).
TEST_F(ItemsTest, RollbackAfterFinalizingRemovesTheRestorePoint) {
  // removed lists the sequence numbers the sim saw removed; line is the log line expected for that
  // case.
  struct Case {
    bool removal_available;
    std::vector<int64_t> removed;
    const char* line;
  } cases[] = {
      {true, {41}, " - Restore Point removed"},
      {false, {}, " - Restore Point removal is not available on this system - skipped"},
  };
  for (const auto& c : cases) {
    // A separate run per case, since the rollback and the shell settings must start from a clean
    // simulation each time.
    SequenceRun run;
    run.sim.shell.restore_removal_available = c.removal_available;
    ASSERT_EQ(run.Install(), std::nullopt);
    // Rolled back after a completed install, so the point has already been finalized under
    // sequence 41.
    install::RollbackInstall(run.context);
    EXPECT_EQ(run.sim.shell.removed_restore_points, c.removed);
    EXPECT_TRUE(run.Logged(c.line)) << c.line;
  }
}

// With restore points unavailable, creation fails, yet the finalize call is still made with
// sequence 0, both failures are logged as acceptable and the install completes.
TEST_F(ItemsTest, FailedRestorePointIsStillFinalizedWithSequenceZero) {
  sim.shell.restore_available = false;
  EXPECT_EQ(Install(), std::nullopt);
  ASSERT_EQ(sim.shell.restore_calls.size(), 2u);
  EXPECT_EQ(sim.shell.restore_calls[1].event_type, 101u);
  EXPECT_EQ(sim.shell.restore_calls[1].sequence, 0);
  EXPECT_TRUE(Logged(" - Restore Point creation failed (okay for non-Admins)"));
  EXPECT_TRUE(Logged(" - Restore Point finalization failed (okay for non-Admins)"));
}

// /SRN on the command line: no call of any kind reaches the shell.
TEST_F(ItemsTest, NoRestorePointMakesNoCalls) {
  context.settings.CommandArgs = u"/SRN";
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_TRUE(sim.shell.restore_calls.empty());
  EXPECT_TRUE(Logged(" - Restore Point not created for this install."));
}

}  // namespace
}  // namespace kvx::testing
