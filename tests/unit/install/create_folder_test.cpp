#include "install/create_folder.h"

#include "tests/unit/install/file_support_fixture.h"

namespace kvx::testing::file_support {
namespace {

using install::CreateFolder;
using install::CreateFolderOptions;
namespace attr = platform::file_attribute;

// A file where a folder level should go: no identity can create the folder.
constexpr char16_t kBlocked[] = u"C:\\Dist\\blocked";

std::string RetryLine(int number) {
  return " - CreateFolder error occurred (Error #" + std::to_string(number) +
         "), but since this is an Impersonation install (non-Admin running as Admin), we'll try to "
         "repeat what caused the error - but this time execute it as the non-admin";
}

class CreateFolderTest : public FileSupportTest {
 protected:
  const std::vector<Text>& Created() { return context.records.CreatedFolders; }
  // An administrator's install on behalf of the logged-on standard user.
  void ActForStandardUser() { context.account.Impersonation = true; }
};

TEST_F(CreateFolderTest, CreatesAndRecordsEveryMissingLevelInOrder) {
  struct Case {
    const char16_t* path;
    std::vector<Text> recorded;
  } cases[] = {
      {u"C:\\Dist\\a\\b\\c", {u"C:\\Dist\\a", u"C:\\Dist\\a\\b", u"C:\\Dist\\a\\b\\c"}},
      {u"C:\\Dist\\a\\b\\d\\", {u"C:\\Dist\\a\\b\\d"}},
      {u"C:\\Dist\\a", {}},
      {u"D:\\New\\Sub", {}},  // no such drive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.path));
    context.records.CreatedFolders.clear();
    FileError failure(0, u"", u"");
    const bool ok = CreateFolder(context, c.path, {}, &failure);
    EXPECT_EQ(Created(), c.recorded);
    for (const Text& folder : c.recorded) EXPECT_TRUE(sim.files.IsFolder(folder));
    EXPECT_EQ(ok, c.path[0] != u'D');
  }
}

TEST_F(CreateFolderTest, OptionsLeaveFoldersUnrecordedOrGiveThemAttributes) {
  CreateFolderOptions quiet;
  quiet.do_not_record = true;
  EXPECT_TRUE(CreateFolder(context, u"C:\\Dist\\quiet\\x", quiet));
  EXPECT_TRUE(sim.files.IsFolder(u"C:\\Dist\\quiet\\x"));
  EXPECT_TRUE(Created().empty());

  CreateFolderOptions hidden;
  hidden.set_attributes = true;
  hidden.attributes = attr::kHidden;
  EXPECT_TRUE(CreateFolder(context, u"C:\\Dist\\h1\\h2", hidden));
  for (const Text& folder : {Text(u"C:\\Dist\\h1"), Text(u"C:\\Dist\\h1\\h2")}) {
    EXPECT_TRUE(sim.files.AttributesOf(folder) & attr::kHidden);
  }
  EXPECT_FALSE(sim.files.AttributesOf(kDist) & attr::kHidden);
}

TEST_F(CreateFolderTest, TheCreatedFolderListHoldsAtMost30000) {
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    context.records.CreatedFolders.assign(29999, u"C:\\Elsewhere");
    const Text path = ignore ? u"C:\\Dist\\i1\\i2\\i3" : u"C:\\Dist\\f1\\f2\\f3";
    CreateFolderOptions options;
    options.ignore_errors = ignore;
    FileError failure(0, u"", u"");

    EXPECT_EQ(CreateFolder(context, path, options, &failure), ignore);
    EXPECT_EQ(Created().size(), 30000u);
    EXPECT_EQ(Created().back(), path.substr(0, path.size() - 6));
    // An ignored overflow goes on creating; an error stops at the level that raised it.
    EXPECT_EQ(sim.files.IsFolder(path), ignore);
    if (!ignore) {
      EXPECT_EQ(failure.number, kGeneralFileError);
      EXPECT_EQ(failure.source, u"CreateFolder function");
      EXPECT_EQ(failure.description,
                u"Error: Too many folders encountered. KVX Setup can only handle creating up to "
                u"30,000 folders.");
    }
  }
}

TEST_F(CreateFolderTest, AStandardUsersInstallRetriesAFailedLevelAsTheUser) {
  ActForStandardUser();
  sim.files.FailNextCall("CreateDirectory", 5);

  EXPECT_TRUE(CreateFolder(context, u"C:\\Dist\\share\\app", {}));
  EXPECT_EQ(Created(), (std::vector<Text>{u"C:\\Dist\\share", u"C:\\Dist\\share\\app"}));
  EXPECT_EQ(NewLogLines(),
            (Lines{RetryLine(70), " - Starting Impersonation", " - Ending Impersonation"}));
  EXPECT_FALSE(context.account.Impersonating);
}

TEST_F(CreateFolderTest, AFailureThatPersistsAsTheUserIsReportedWithItsNumber) {
  sim.files.WriteFile(kBlocked, "x");
  struct Case {
    const char* name;
    bool for_standard_user;
    Lines lines;
  } cases[] = {
      {"administrator", false, {}},
      {"on behalf of a standard user",
       true,
       {RetryLine(58), " - Starting Impersonation",
        " - Ending Impersonation (an error still occurred)", " - Ending Impersonation"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    context.account.Impersonation = c.for_standard_user;
    FileError failure(0, u"", u"");
    const size_t before = Log().size();

    EXPECT_FALSE(CreateFolder(context, u"C:\\Dist\\blocked\\app", {}, &failure));
    EXPECT_EQ(failure.number, 58);  // already exists
    EXPECT_TRUE(Created().empty());
    EXPECT_EQ(EventLines(Log().substr(before)), c.lines);
    EXPECT_FALSE(context.account.Impersonating);
  }
}

TEST_F(CreateFolderTest, IgnoredFailuresReportSuccess) {
  sim.files.WriteFile(kBlocked, "x");
  context.items.install_items.resize(2);
  context.items.install_items[1].ErrorMode = 0;
  struct Case {
    bool ignore_errors;
    int item_number;
    bool ok;
  } cases[] = {
      {true, 0, true},
      {false, 2, true},   // the item ignores its errors
      {false, 1, false},  // the item's errors end the install
      {false, 0, false},
      {false, 5, false},  // no such item
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item_number);
    CreateFolderOptions options;
    options.ignore_errors = c.ignore_errors;
    options.item_number = c.item_number;
    EXPECT_EQ(CreateFolder(context, u"C:\\Dist\\blocked\\a\\b", options), c.ok);
    EXPECT_TRUE(Created().empty());
  }
}

}  // namespace
}  // namespace kvx::testing::file_support
