// Single files, the program-folder overwrite permission and its refusal, the
// uninstaller item, patches and the progress plan of the file phase.
#include <gtest/gtest.h>

#include "install/file_phase_internal.h"
#include "tests/unit/install/file_phase_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;
namespace attr = platform::file_attribute;

TEST(FilePhaseSingleFiles, ExactLogLinesOfANewFile) {
  FilePhaseFixture run;
  run.AddFile(u"a.txt", In(kProgram, u"a.txt"));
  EXPECT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.Read(In(kProgram, u"a.txt")), "new");
  EXPECT_TRUE(run.Installed(In(kProgram, u"a.txt")));
  EXPECT_TRUE(run.LoggedInOrder(
      {" - Start looping through files to install", "",
       " - Processing file (ERROR MODE 1): C:\\Setup\\a.txt<TO>C:\\Program Files\\Acme\\a.txt",
       " - Getting just the folder path and just the filename of the TARGET",
       " - Getting just the folder path and just the filename of the SOURCE",
       " - Starting Conditional Testing", " - Copying file", " - File copied successfully", "",
       " - Close overwrite index file", "", " - Close SystemFileBackups index file"}));
}

// A copy that fails is an error of its item: the file is not recorded as
// installed, and no torn copy stays. Its error mode decides: fatal (default)
// rolls back and ends with exit code 3; errorignore goes on with the next
// item. A replaced original comes back either way.
TEST(FilePhaseSingleFiles, AFailedCopyIsAnErrorOfItsItem) {
  enum class Failure { kSharingViolation, kAccessDenied, kDiskFull };
  struct Case {
    const char* what;
    Failure failure;
    const char* original;  // the file the copy replaces, or null
    int16_t error_mode;
    std::optional<ExitCode> code;
  } cases[] = {
      {"source in use, fatal", Failure::kSharingViolation, nullptr, 1, ExitCode::kFileInstallError},
      {"source in use, ignored", Failure::kSharingViolation, nullptr, 0, std::nullopt},
      {"target denied, fatal", Failure::kAccessDenied, nullptr, 1, ExitCode::kFileInstallError},
      {"target denied, ignored", Failure::kAccessDenied, nullptr, 0, std::nullopt},
      {"disk full, fatal", Failure::kDiskFull, nullptr, 1, ExitCode::kFileInstallError},
      {"disk full, ignored", Failure::kDiskFull, nullptr, 0, std::nullopt},
      {"replacing, fatal", Failure::kSharingViolation, "old", 1, ExitCode::kFileInstallError},
      {"replacing, ignored", Failure::kSharingViolation, "old", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    FilePhaseFixture run;
    const bool disk_full = c.failure == Failure::kDiskFull;
    const Text folder = disk_full ? Text(u"D:\\Data") : Text(kProgram);
    const Text target = In(folder, u"a.txt");
    if (disk_full) {
      run.sim.files.AddDrive(u"D:");
      run.sim.files.MakeFolder(folder);
      run.sim.files.SetCapacity(u"D:", 10);
    }
    if (c.original) run.Write(target, c.original);
    run.AddFile(u"a.txt", target, "new content longer than ten bytes").ErrorMode = c.error_mode;
    run.AddFile(u"b.txt", In(kProgram, u"b.txt"));
    if (c.failure == Failure::kSharingViolation) run.sim.files.LockFile(In(kSetup, u"a.txt"));
    if (c.failure == Failure::kAccessDenied) {
      // Refused once the copy is due: before it, the target was free to test.
      run.sim.ui.on_pump = [&] {
        if (run.HasEvent(" - Copying file")) run.sim.files.DenyAccess(target);
      };
    }

    EXPECT_EQ(run.Run(), c.code) << c.what;
    run.sim.ui.on_pump = nullptr;
    run.sim.files.AllowAccess(target);
    EXPECT_EQ(run.Exists(target), c.original != nullptr) << c.what;
    if (c.original) {
      EXPECT_EQ(run.Read(target), c.original) << c.what;
    }
    EXPECT_FALSE(run.Installed(target)) << c.what;
    EXPECT_TRUE(run.LoggedInOrder({" - Warning: File was not copied successfully.",
                                   " - ERROR: The file could not be copied - it is not installed."}))
        << c.what;
    const bool fatal = c.code.has_value();
    EXPECT_EQ(run.Logged("**INSTALL FAILED!**"), fatal) << c.what;
    EXPECT_EQ(run.Exists(In(kProgram, u"b.txt")), !fatal) << c.what;
  }
}

// Existing targets: the program folder's permission decides there, the item's
// Overwrite elsewhere.
TEST(FilePhaseSingleFiles, ExistingTargetsFollowTheOverwriteRules) {
  struct Case {
    const char16_t* folder;
    int16_t overwrite;
    const char* content;
  } cases[] = {
      {kProgram, 0, "new"},         // named after the program, no other program's data
      {u"C:\\Data", 0, "old"},      // elsewhere only with the overwrite flag
      {u"C:\\Data", 1, "new"},
  };
  for (const auto& c : cases) {
    FilePhaseFixture run;
    run.sim.files.MakeFolder(c.folder);
    run.Write(In(c.folder, u"a.txt"), "old");
    run.AddFile(u"a.txt", In(c.folder, u"a.txt")).Overwrite = c.overwrite;
    EXPECT_EQ(run.Run(), std::nullopt);
    EXPECT_EQ(run.Read(In(c.folder, u"a.txt")), c.content);
    const bool replaced = std::string(c.content) == "new";
    EXPECT_EQ(run.Read(In(kProgram, u"OverwriteFileBackups\\1\\a.txt")), replaced ? "old" : "");
  }
}

TEST(FilePhasePermission, AnotherProgramsDataRefusesBeforeCopying) {
  FilePhaseFixture run;
  run.context.settings.RunMode = RunMode::kVerySilent;
  run.Write(In(kProgram, u"kvxun1.dat"), "other");
  run.Write(In(kProgram, u"b.txt"), "old");
  run.AddFile(u"a.txt", In(kProgram, u"a.txt"));
  run.AddFile(u"b.txt", In(kProgram, u"b.txt"));
  EXPECT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.context.settings.ExitCode, ExitCode::kFilesExistInFolder);
  EXPECT_TRUE(run.context.settings.FileCopyAborted);
  EXPECT_FALSE(run.Exists(In(kProgram, u"a.txt")));
  EXPECT_EQ(run.Read(In(kProgram, u"b.txt")), "old");
  EXPECT_NE(run.Read(In(kTemp, u"kvxreturnerror.dat")).size(), 0u);
}

TEST(FilePhasePermission, DecidedByPatchNameUpgradeFolderAndSetting) {
  struct Case {
    const char* what;
    const char16_t* run_type;
    const char16_t* declared;
    const char16_t* name;
    const char16_t* old_folder;
    bool setting, uninstall_data, allowed;
  } cases[] = {
      {"named folder", u"Application", u"Application", u"Acme", u"", true, false, true},
      {"other program's data", u"Application", u"Application", u"Acme", u"", true, true, false},
      {"setting off", u"Application", u"Application", u"Acme", u"", false, false, false},
      {"name elsewhere", u"Application", u"Application", u"Zeta", u"", true, false, false},
      {"patch", u"Patch", u"Patch", u"Zeta", u"", false, true, true},
      {"upgrade into old folder", u"Patch", u"Application", u"Zeta", kProgram, true, false, true},
      {"upgrade elsewhere", u"Patch", u"Application", u"Acme", u"C:\\Old", true, false, false},
  };
  for (const auto& c : cases) {
    FilePhaseFixture run;
    auto& settings = run.context.settings;
    settings.RunTimeType = c.run_type;
    settings.DeclaredType = c.declared;
    settings.NAME = c.name;
    settings.OldFolder = c.old_folder;
    settings.PROGRAMFOLDEROVERWRITE = c.setting;
    if (c.uninstall_data) run.Write(In(kProgram, u"KVXUN2.DAT"), "x");
    EXPECT_EQ(install::file_phase::ProgramFolderOverwriteAllowed(run.context), c.allowed)
        << c.what;
  }
}

TEST(FilePhasePatch, OverwrittenFileKeepsItsAttributes) {
  FilePhaseFixture run;
  auto& settings = run.context.settings;
  settings.RunTimeType = settings.DeclaredType = u"Patch";
  run.Write(In(kProgram, u"a.txt"), "old");
  run.sim.files.SetAttributes(In(kProgram, u"a.txt"), attr::kReadOnly);
  run.AddFile(u"a.txt", In(kProgram, u"a.txt")).Attributes = 0;
  EXPECT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.Read(In(kProgram, u"a.txt")), "new");
  EXPECT_EQ(run.sim.files.AttributesOf(In(kProgram, u"a.txt")) & attr::kReadOnly, attr::kReadOnly);
  EXPECT_EQ(run.Read(In(kProgram, u"OverwriteFileBackups\\1\\a.txt")), "old");
  EXPECT_TRUE(run.LoggedInOrder(
      {" - The file already exists but this is either a patch install or overwriting has "
       "otherwise been enabled or allowed",
       " - Change original file attribute to normal", " - Original file attributes: 1",
       " - Remove original file",
       " - Since this is a patch install, we're going to set the file attributes to match the "
       "overwritten file",
       " - File attributes to set: 1", " - Attributes set"}));
}

TEST(FilePhaseUninstaller, ReplacedOnlyByANewerVersion) {
  struct Case {
    uint16_t source, existing;  // existing 0: no file there
    const char* content;
    const char* line;
  } cases[] = {
      {2, 0, "new", " - Uninstall file does not already exist"},
      {2, 1, "new", " - The source Uninstall file is a greater version than the already existing one"},
      {1, 1, "old", " - They are the same versions - don't copy this file"},
      {1, 2, "old", " - The source is older than the already existing file - don't copy"},
  };
  const Text target = In(kProgram, u"Uninstall-Acme.exe");
  for (const auto& c : cases) {
    FilePhaseFixture run;
    run.context.settings.UNINSTALLERNAME = u"Uninstall-Acme.exe";
    // The copy as the install sequence writes it, into the run's own folder.
    const Text temp_copy = PlaceRunProgram(run.context, u"S-Uninstall-Acme.exe", {'n', 'e', 'w'});
    run.AddItem(temp_copy, target);
    run.SetVersion(temp_copy, c.source);
    if (c.existing) {
      run.Write(target, "old");
      run.SetVersion(target, c.existing);
    }
    EXPECT_EQ(run.Run(), std::nullopt) << c.line;
    EXPECT_EQ(run.Read(target), c.content) << c.line;
    EXPECT_TRUE(run.LoggedInOrder({c.line, " - Uninstall file processed successfully",
                                   " - Removing source uninstall file"}))
        << c.line;
    EXPECT_FALSE(run.Exists(temp_copy));
    EXPECT_TRUE(run.context.records.InstalledFiles.empty());
  }
}

TEST(FilePhaseUninstaller, OnlyTheCopyTheRunWroteIsInstalled) {
  struct Case {
    const char* name;
    bool written_by_run;
    const char* content_then;
  } cases[] = {
      {"a file of the copy's name in the shared temp folder", false, "new"},
      {"the run's copy, changed since it was written", true, "neu"},
  };
  const Text target = In(kProgram, u"Uninstall-Acme.exe");
  for (const auto& c : cases) {
    FilePhaseFixture run;
    run.context.settings.UNINSTALLERNAME = u"Uninstall-Acme.exe";
    Text source = In(kTemp, u"S-Uninstall-Acme.exe");
    if (c.written_by_run) {
      source = PlaceRunProgram(run.context, u"S-Uninstall-Acme.exe", {'n', 'e', 'w'});
    }
    run.Write(source, c.content_then);
    run.AddItem(source, target);
    EXPECT_EQ(run.Run(), ExitCode::kInstallFolderError) << c.name;
    EXPECT_FALSE(run.Exists(target)) << c.name;
  }
}

TEST(FilePhaseUninstaller, MissingUninstallerEndsWithCode28) {
  FilePhaseFixture run;
  run.context.settings.UNINSTALLERNAME = u"Uninstall-Acme.exe";
  run.AddItem(In(kTemp, u"S-Uninstall-Acme.exe"), In(kProgram, u"Uninstall-Acme.exe"));
  EXPECT_EQ(run.Run(), ExitCode::kInstallFolderError);
  ASSERT_EQ(run.sim.ui.shown.size(), 1u);
  EXPECT_TRUE(text::EndsWith(run.sim.ui.shown[0].message, u"When you click OK, Setup will end."));
}

TEST(FilePhaseProgress, AtMostElevenStepsSpreadOverTheItems) {
  struct Case {
    size_t items;
    std::vector<size_t> marked;
  } cases[] = {
      {3, {0, 1, 2}},
      {11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {25, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
  };
  for (const auto& c : cases) {
    const std::vector<bool> plan = install::file_phase::ProgressPlan(c.items);
    std::vector<size_t> marked;
    for (size_t k = 0; k < plan.size(); ++k) {
      if (plan[k]) marked.push_back(k);
    }
    EXPECT_EQ(marked, c.marked) << c.items;
  }
}

TEST(FilePhaseSkips, ItemsWithoutTheirConditionAreSkipped) {
  struct Case {
    int16_t access_bits, upgrade_mode;
    const char16_t* target;
    const char* line;
  } cases[] = {
      {64, 0, u"a.txt", " - Flag acc64 found but Access 64bit NOT found - ignoring this item."},
      {0, 2, u"a.txt",
       " - Ignoring this item since <NOUPGRADE> flag found. This is an upgrade install and target "
       "will likely exist from upgraded data."},
  };
  for (const auto& c : cases) {
    FilePhaseFixture run;
    run.context.folders.AccessFolder = u"C:\\Office";
    run.context.folders.AccessBits = u"32";
    auto& item = run.AddFile(u"a.txt", In(kProgram, c.target));
    item.AccessBits = c.access_bits;
    item.UpgradeMode = c.upgrade_mode;
    EXPECT_EQ(run.Run(), std::nullopt);
    EXPECT_TRUE(run.HasEvent(c.line)) << c.line;
    EXPECT_FALSE(run.Exists(In(kProgram, u"a.txt")));
  }
}

}  // namespace
}  // namespace kvx::testing
