// The uninstaller's clean-up copy runs with the uninstaller's rights: it is
// written into a new folder of its own and goes, folder and all, at the next
// restart.
#include "uninstaller/self_removal.h"

#include <gtest/gtest.h>

#include "tests/unit/uninstaller/uninstaller_fixture.h"

namespace kvx::uninstaller {
namespace {

using testing::DataFile;
using testing::UninstallerFixture;
using text::Text;

constexpr char16_t kTemp[] = u"C:\\Users\\User\\AppData\\Local\\Temp";
constexpr char16_t kOwnProgram[] = u"C:\\Program Files (x86)\\Tool\\Uninstall-Tool.exe";

Text FolderOf(const Text& path) { return path.substr(0, path.rfind(u'\\')); }

TEST(UninstallerSelfRemovalTest, TheCleanUpCopyStartsFromANewFolderOfItsOwn) {
  UninstallerFixture f;
  sim::SimFileSystem::ImageId image = 0;
  ASSERT_EQ(f.windows.files.StartImage(kOwnProgram, image), 0u);  // this very program
  f.WriteData(DataFile("C:\\Program Files (x86)\\Tool\\Uninstall-Tool.exe\r\n"));
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  const sim::SimProcesses::Start* cleanup = nullptr;
  for (const auto& start : f.windows.processes.starts()) {
    if (text::Contains(start.command_line, u" /CLEANUP ")) cleanup = &start;
  }
  ASSERT_NE(cleanup, nullptr);
  const Text& line = cleanup->command_line;
  ASSERT_EQ(line.front(), u'"');
  const Text copy = line.substr(1, line.find(u'"', 1) - 1);
  const Text folder = FolderOf(copy);
  EXPECT_EQ(FolderOf(folder), kTemp);
  EXPECT_TRUE(text::StartsWith(folder.substr(folder.rfind(u'\\') + 1), u"KVXRUN"))
      << text::ToUtf8(copy);
  EXPECT_TRUE(f.windows.files.AdminOnly(folder));
  EXPECT_EQ(f.windows.files.ReadText(copy), "MZ");
  EXPECT_EQ(line.substr(line.find(u'"', 1) + 1),
            u" /CLEANUP \"C:\\Program Files (x86)\\Tool\\Uninstall-Tool.exe\" "
            u"\"C:\\Program Files (x86)\\Tool\"");
}

TEST(UninstallerSelfRemovalTest, TheCopyAndOnlyItsOwnFolderGoAtTheNextRestart) {
  struct Case {
    const char16_t* copy;
    bool folder_goes;
  } cases[] = {
      {u"C:\\Users\\User\\AppData\\Local\\Temp\\KVXRUN0011223344556677\\KVXUnCleanup-1000.exe",
       true},
      {u"C:\\Users\\User\\AppData\\Local\\Temp\\KVXUnCleanup-1000.exe", false},
  };
  for (const auto& c : cases) {
    sim::SimWindows windows;
    windows.system.module_file_name = c.copy;
    windows.files.WriteFile(c.copy, "MZ");
    windows.files.WriteFile(kOwnProgram, "MZ");
    RunCleanup(windows.platform(), {kOwnProgram});
    EXPECT_FALSE(windows.files.Exists(kOwnProgram));
    std::vector<std::pair<Text, Text>> expected = {{c.copy, u""}};
    if (c.folder_goes) expected.push_back({FolderOf(c.copy), u""});
    EXPECT_EQ(windows.files.pending_moves(), expected) << text::ToUtf8(c.copy);
  }
}

// The program's folder is removed when empty, unless a folder on its way was
// swapped for a junction after it was looked at.
TEST(UninstallerSelfRemovalTest, TheProgramFoldersGoOnlyWhereTheyReallyAre) {
  constexpr char16_t kCopy[] =
      u"C:\\Users\\User\\AppData\\Local\\Temp\\KVXRUN0011223344556677\\KVXUnCleanup-1.exe";
  constexpr char16_t kSub[] = u"C:\\Program Files (x86)\\Tool\\Sub";
  for (const bool swapped : {false, true}) {
    sim::SimWindows windows;
    auto& files = windows.files;
    windows.system.module_file_name = kCopy;
    files.WriteFile(kCopy, "MZ");
    files.WriteFile(kOwnProgram, "MZ");
    files.MakeFolder(kSub);
    files.MakeFolder(u"C:\\Victim\\Sub");
    // Whichever call removes the folder finds the junction already there.
    bool made = false;
    const auto swap = [&files, &made, swapped] {
      if (swapped && !made) files.MakeJunction(u"C:\\Program Files (x86)\\Tool", u"C:\\Victim");
      made = true;
    };
    files.BeforeNextCallOn("RemoveDirectory", kSub, swap);
    files.BeforeNextCallOn("OpenForDeletion", kSub, swap);
    RunCleanup(windows.platform(), {kOwnProgram, kSub});
    EXPECT_EQ(files.Exists(kSub), swapped) << swapped;
    EXPECT_TRUE(files.Exists(u"C:\\Victim\\Sub")) << swapped;
  }
}

}  // namespace
}  // namespace kvx::uninstaller
