// The uninstaller leaves an installation alone while an interrupted install of
// its program still waits for the engine to roll it back.
#include <gtest/gtest.h>

#include "tests/unit/uninstaller/uninstaller_fixture.h"
#include "uninstaller/uninstall_run.h"

namespace kvx::uninstaller {
namespace {

using testing::DataFile;
using testing::kDataPath;
using testing::UninstallerFixture;

constexpr char16_t kFile[] = u"C:\\Program Files (x86)\\Tool\\a.txt";

TEST(PendingInstallTest, AnInterruptedInstallsJournalRefusesTheRemoval) {
  const struct {
    const char16_t* journal;
    std::u16string switches;
    size_t boxes;
  } cases[] = {
      {u"C:\\Program Files (x86)\\KVX Setup\\Journals\\KVXjournal-Tool.dat", u" /AUTO", 0},
      {u"C:\\Users\\User\\AppData\\Local\\KVX Setup\\Journals\\KVXjournal-Tool.dat", u"", 1},
  };
  for (const auto& c : cases) {
    UninstallerFixture f;
    f.windows.files.WriteFile(kFile, "a");
    f.WriteData(DataFile("C:\\Program Files (x86)\\Tool\\a.txt\r\n"));
    f.windows.files.WriteFile(c.journal, "PROGRAMFOLDER:C:\\Program Files (x86)\\Tool\r\n");
    EXPECT_EQ(f.Run(c.switches), UninstallExit::kFailed);
    EXPECT_TRUE(f.Exists(kFile));
    EXPECT_TRUE(f.Exists(kDataPath));
    EXPECT_TRUE(f.Exists(c.journal));
    ASSERT_EQ(f.windows.ui.shown.size(), c.boxes);
    if (c.boxes == 0) continue;
    EXPECT_EQ(f.windows.ui.shown[0].message,
              u"An installation of Tool was interrupted and has not been rolled back yet. Run "
              u"the setup of Tool again to roll it back. Nothing was removed.");
  }
}

// During an upgrade the engine runs the old version's uninstaller while its
// own journal is open: a journal whose engine still runs is no obstacle.
TEST(PendingInstallTest, TheJournalOfARunningInstallDoesNotStopTheRemoval) {
  UninstallerFixture f;
  f.windows.files.WriteFile(kFile, "a");
  f.WriteData(DataFile("C:\\Program Files (x86)\\Tool\\a.txt\r\n"));
  f.windows.files.WriteFile(u"C:\\Program Files (x86)\\KVX Setup\\Journals\\KVXjournal-Tool.dat",
                            "PROGRAMFOLDER:C:\\Program Files (x86)\\Tool\r\n");
  uintptr_t running_engine = 0;
  f.windows.processes.CreateNamedMutex(u"KVXjournal-Tool.dat", running_engine);
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  EXPECT_FALSE(f.Exists(kFile));
}

}  // namespace
}  // namespace kvx::uninstaller
