// A refused folder sends the wizard back to its first screen; the next attempt
// in the same process must carry nothing of the abandoned one.
#include <string>

#include "tests/unit/install/install_sequence_fixture.h"

namespace kvx::testing {
namespace {

// Met by a pattern item after app.exe was placed: the refusal rolls app.exe back.
constexpr char16_t kBlocking[] = u"C:\\Program Files\\Tool 2.0\\docs\\readme.txt";
constexpr char16_t kDataFile[] = u"C:\\Program Files\\Tool 2.0\\KVXun.dat";

class SequenceAgainTest : public SequenceFixture {
 protected:
  SequenceAgainTest() {
    auto& s = context.settings;
    s.RunMode = RunMode::kInteractive;
    s.PROGRAMFOLDEROVERWRITE = false;
    // A full-size engine in the setup folder is kept as the engine copy.
    sim.files.WriteFile(u"D:\\Dist\\Setup.exe", std::string(300 * 1024, 'x'));
    sim.files.WriteFile(u"D:\\Dist\\docs\\readme.txt", "new");
    auto& docs = context.items.install_items.emplace_back();
    docs.source_path = u"D:\\Dist\\docs\\*.txt";
    docs.target_path = u"C:\\Program Files\\Tool 2.0\\docs";
    context.items.uninstall_files = {u"C:\\Program Files\\Tool 2.0\\notes.txt"};
    context.items.uninstall_registry = {u"DELETEKEY:HKEY_CURRENT_USER\\Software\\Tool"};
  }

  // The user pressed Next: the wizard's records for this attempt, then the sequence.
  void Attempt(const text::Text& parent_folder_created) {
    context.records.ParentFolders.push_back(parent_folder_created);
    context.settings.InstallContinues = true;
    ASSERT_EQ(Install(), std::nullopt);
  }

  int Count(const std::vector<text::Text>& lines, text::TextView wanted) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text::Text(wanted)));
  }
};

TEST_F(SequenceAgainTest, SecondAttemptStartsFromCleanRecords) {
  sim.files.WriteFile(kBlocking, "old");
  Attempt(u"C:\\First Choice");
  ASSERT_FALSE(context.settings.InstallContinues);
  ASSERT_FALSE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\app.exe")) << "rolled back";
  EXPECT_FALSE(context.records.RolledBack) << "a later failure must be rolled back again";
  EXPECT_EQ(context.records.SystemBackups.number, 0);
  EXPECT_EQ(context.records.OverwriteBackups.number, 0);

  sim.files.DeleteFile(kBlocking);
  Attempt(u"C:\\Second Choice");
  ASSERT_TRUE(context.settings.InstallContinues);
  std::vector<text::Text> lines;
  const text::Text all = ReadText(kDataFile);
  for (size_t start = 0, end; (end = all.find(u"\r\n", start)) != text::npos; start = end + 2) {
    lines.push_back(all.substr(start, end - start));
  }
  EXPECT_EQ(Count(lines, u"C:\\Program Files\\Tool 2.0\\notes.txt"), 1);
  EXPECT_EQ(Count(lines, u"DELETEKEY:HKEY_CURRENT_USER\\Software\\Tool"), 1);
  EXPECT_EQ(Count(lines, u"C:\\Program Files\\Tool 2.0\\kvxexec.dat"), 1);
  EXPECT_EQ(Count(lines, u"C:\\Program Files\\Tool 2.0\\app.exe"), 1);
  EXPECT_EQ(Count(lines, kBlocking), 1);
  EXPECT_EQ(Count(lines, u"C:\\First Choice"), 0);
  const auto& items = context.items.install_items;
  EXPECT_EQ(std::count_if(items.begin(), items.end(),
                          [](const auto& item) { return text::EndsWith(item.target_path, u"\\kvxexec.dat"); }),
            1);
  EXPECT_EQ(Count(lines, u"C:\\Second Choice"), 1);
}

}  // namespace
}  // namespace kvx::testing
