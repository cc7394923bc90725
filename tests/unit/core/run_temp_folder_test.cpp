// Programs the run writes before it installs or starts them: a new folder of
// its own, files created new and written in full, content checked before use.
#include <gtest/gtest.h>

#include <vector>

#include "core/engine_context.h"
#include "core/errors.h"
#include "core/run_temp_folder.h"
#include "platform/sim/sim_windows.h"

namespace kvx::testing {
namespace {

using text::Text;

constexpr char16_t kTemp[] = u"C:\\Users\\User\\AppData\\Local\\Temp";
const std::vector<uint8_t> kProgram = {'M', 'Z', 'o', 'k'};

// Returns the text before the last backslash. A path with no backslash comes back whole, because
// rfind gives npos.
Text FolderOf(const Text& path) { return path.substr(0, path.rfind(u'\\')); }

class RunTempFolderTest : public ::testing::Test {
 protected:
  RunTempFolderTest() {
    sim.files.MakeFolder(kTemp);
    // The folder must exist in the simulation before the run can create its own subfolder inside
    // it.
    context.folders.TempFolder = kTemp;
  }

  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

TEST_F(RunTempFolderTest, AnElevatedRunWritesIntoANewFolderOnlyAdministratorsMayChange) {
  const Text path = PlaceRunProgram(context, u"KVXIU.exe", kProgram);
  const Text folder = FolderOf(path);
  EXPECT_EQ(FolderOf(folder), kTemp);
  // The run's folder sits directly under the temp folder, and its name begins with KVXRUN.
  EXPECT_TRUE(text::StartsWith(folder.substr(folder.rfind(u'\\') + 1), u"KVXRUN")) << text::ToUtf8(path);
  EXPECT_EQ(path.substr(path.rfind(u'\\') + 1), u"KVXIU.exe");
  EXPECT_EQ(sim.files.ReadFile(path), kProgram);
  EXPECT_TRUE(sim.files.AdminOnly(folder));

  // The user's own processes can neither replace the program nor add one beside it.
  sim.security.UseStandardUser();
  platform::FileHandle handle = platform::kNoFile;
  // CreateAlways on the written program is denied to a standard user, so it cannot be replaced.
  EXPECT_EQ(sim.files.Open(path, platform::FileAccess::kWrite, platform::FileCreation::kCreateAlways,
                           false, handle),
            platform::win_error::kAccessDenied);
  // CreateNew beside the program is denied too, so nothing can be added to the folder.
  EXPECT_EQ(sim.files.Open(folder + u"\\setup.exe", platform::FileAccess::kWrite,
                           platform::FileCreation::kCreateNew, false, handle),
            platform::win_error::kAccessDenied);
}

TEST_F(RunTempFolderTest, AStandardUsersRunGetsAnOrdinaryNewFolder) {
  sim.security.UseStandardUser();
  const Text path = PlaceRunProgram(context, u"KVXIU.exe", kProgram);
  EXPECT_FALSE(sim.files.AdminOnly(FolderOf(path)));
  EXPECT_EQ(sim.files.ReadFile(path), kProgram);
}

TEST_F(RunTempFolderTest, AFolderAlreadyThereUnderTheChosenNameIsNeverUsed) {
  // Learn the first name this seed gives, from a twin machine.
  sim::SimWindows twin;
  twin.files.MakeFolder(kTemp);
  EngineContext twin_context{twin.platform()};
  twin_context.folders.TempFolder = kTemp;
  // A fresh twin machine gives the same first name, which reveals the folder the real run would
  // choose first.
  const Text first = RunTempFolder(twin_context);

  sim.files.WriteFile(first + u"\\KVXIU.exe", "MZplanted");
  // The planted file makes the run choose another folder, and the planted bytes stay untouched.
  const Text path = PlaceRunProgram(context, u"KVXIU.exe", kProgram);
  EXPECT_NE(FolderOf(path), first);
  EXPECT_EQ(sim.files.ReadFile(path), kProgram);
  EXPECT_EQ(sim.files.ReadText(first + u"\\KVXIU.exe"), "MZplanted");
}

TEST_F(RunTempFolderTest, AFailedWriteLeavesNoProgramBehind) {
  // Creates the folder first, so the failing Write hits the program file itself, and the later
  // RunTempFolder call returns the same folder.
  RunTempFolder(context);
  sim.files.FailNextCall("Write", platform::win_error::kDiskFull);
  EXPECT_THROW(PlaceRunProgram(context, u"KVXIU.exe", kProgram), FileError);
  // After the failure no path is remembered for the program and no file is left in the folder.
  EXPECT_TRUE(RunProgramPath(context, u"KVXIU.exe").empty());
  EXPECT_FALSE(sim.files.Exists(RunTempFolder(context) + u"\\KVXIU.exe"));
}

TEST_F(RunTempFolderTest, NothingIsWrittenThroughAJunctionPutInTheFoldersPlace) {
  const Text folder = RunTempFolder(context);
  sim.files.RemoveDirectory(folder);
  // The run's folder is replaced by a reparse point, and placing the program must then fail
  // without writing through it.
  sim.files.MakeReparsePoint(folder);
  EXPECT_THROW(PlaceRunProgram(context, u"KVXIU.exe", kProgram), FileError);
  EXPECT_FALSE(sim.files.Exists(folder + u"\\KVXIU.exe"));
  EXPECT_TRUE(RunProgramPath(context, u"KVXIU.exe").empty());
}

TEST_F(RunTempFolderTest, OnlyTheExactBytesWrittenPassTheCheck) {
  // Bytes the program carries are only pointed to; bytes read from a file are kept.
  const Text resident = PlaceRunProgram(context, u"S-Uninstall-Tool.exe", kProgram.data(),
                                        kProgram.size());
  // One overload only points at the caller's bytes, the other keeps its own copy; both must pass
  // the same checks below.
  const Text kept = PlaceRunProgram(context, u"KVXIU.exe", std::vector<uint8_t>(kProgram));
  struct Case {
    const char* content;
    bool passes;
  } cases[] = {
      {"MZok", true},
      {"MZno", false},   // same size, other bytes
      {"MZok!", false},  // one byte more
      {"MZo", false},    // one byte fewer
      {"", false},
  };
  // Only the exact bytes and size match. A deleted file fails, and so does a file the run never
  // wrote, even with identical content.
  for (const Text& path : {resident, kept}) {
    for (const auto& c : cases) {
      sim.files.WriteFile(path, c.content);
      EXPECT_EQ(MatchesWrittenProgram(context, path, path), c.passes) << c.content;
    }
    sim.files.DeleteFile(path);
    EXPECT_FALSE(MatchesWrittenProgram(context, path, path)) << "gone";
  }
  sim.files.WriteFile(kTemp + Text(u"\\other.exe"), "MZok");
  EXPECT_FALSE(MatchesWrittenProgram(context, kTemp + Text(u"\\other.exe"),
                                     kTemp + Text(u"\\other.exe")))
      << "a file the run never wrote";
}

TEST_F(RunTempFolderTest, TheFolderGoesWithEverythingInIt) {
  const Text path = PlaceRunProgram(context, u"KVXIU.exe", kProgram);
  // Removal deletes the folder with its contents and forgets every recorded program path.
  RemoveRunTempFolder(context);
  EXPECT_FALSE(sim.files.Exists(FolderOf(path)));
  EXPECT_TRUE(RunProgramPath(context, u"KVXIU.exe").empty());
}

}  // namespace
}  // namespace kvx::testing
