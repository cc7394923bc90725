#include "install/add_remove_entry.h"

#include <algorithm>
#include <functional>

#include "install/uninstaller_commands.h"
#include "tests/unit/install/uninstall_fixture.h"

namespace kvx::testing {
namespace {

using platform::RegistryRoot;
using platform::RegistryView;
using text::Text;
namespace rt = platform::reg_type;

constexpr char16_t kKey[] = u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\Tool 2.0";

class AddRemoveEntryTest : public UninstallFixture {
 protected:
  AddRemoveEntryTest() {
    context.records.UninstallDataPath = In(u"KVXun1.dat");
    context.account.InstallMode = 3;
    context.items.publisher.PUBLISHER = u"Tool Makers";
    context.items.publisher.PUBLISHERURL = u"https://tool.example";
  }

  // name=data lines of the planned values, numbers marked with "#".
  std::vector<std::string> Planned() {
    std::vector<std::string> out;
    for (const auto& value : install::AddRemoveValues(context)) {
      out.push_back(text::ToUtf8(value.name) + (value.type == rt::kDword ? "#" : "=") +
                    text::ToUtf8(value.data.AsText()));
    }
    return out;
  }
};

TEST_F(AddRemoveEntryTest, ValuesInWriteOrder) {
  EXPECT_EQ(Planned(), (std::vector<std::string>{
                           "DisplayName=Tool 2.0",
                           "DisplayVersion=2.0",
                           "UninstallString=\"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe\" "
                           "C:\\Program Files\\Tool 2.0\\KVXun1.dat",
                           "Publisher=Tool Makers",
                           "URLInfoAbout=https://tool.example",
                           "HelpLink=https://tool.example",
                           "NoModify#1",
                           "NoRepair#1",
                           "InstallLocation=C:\\Program Files\\Tool 2.0\\",
                           "KVXSetupInstallMode#3",
                           "KVXSetupInstallUser=ann",
                           "KVXSetupInstallLOUser=ann",
                       }));
}

TEST_F(AddRemoveEntryTest, OptionalValuesFollowTheirSettings) {
  struct Case {
    const char* name;
    std::function<void(EngineContext&)> setup;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"patch install",
       [](EngineContext& c) {
         c.settings.RunTimeType = c.settings.DeclaredType = u"Patch";
         c.settings.FoundVersion = u"Base 1.0";
       },
       {"DisplayName=Base 1.0 - Update: Tool 2.0"},
       {"DisplayVersion=2.0"}},
      {"web address without scheme",
       [](EngineContext& c) { c.items.publisher.PUBLISHERURL = u"www.tool.example"; },
       {"URLInfoAbout=www.tool.example", "HelpLink=www.tool.example"},
       {}},
      {"no web address",
       [](EngineContext& c) { c.items.publisher.PUBLISHERURL = u"ftp://tool.example"; },
       {},
       {"URLInfoAbout=ftp://tool.example", "HelpLink=ftp://tool.example"}},
      {"support address",
       [](EngineContext& c) { c.items.publisher.SUPPORTURL = u"HTTP://help.example"; },
       {"HelpLink=HTTP://help.example", "URLInfoAbout=https://tool.example"},
       {}},
      {"icon and no publisher",
       [](EngineContext& c) {
         c.settings.ARPICON = u"C:\\icon.ico";
         c.items.publisher.PUBLISHER.clear();
       },
       {"DisplayIcon=C:\\icon.ico"},
       {"Publisher="}},
  };
  for (const auto& c : cases) {
    const auto saved_settings = context.settings;
    const auto saved_publisher = context.items.publisher;
    c.setup(context);
    const auto planned = Planned();
    for (const auto& line : c.present) {
      EXPECT_NE(std::find(planned.begin(), planned.end(), line), planned.end()) << c.name << line;
    }
    for (const auto& line : c.absent) {
      EXPECT_EQ(std::find(planned.begin(), planned.end(), line), planned.end()) << c.name << line;
    }
    context.settings = saved_settings;
    context.items.publisher = saved_publisher;
  }
}

TEST_F(AddRemoveEntryTest, EstimatedSizeRoundsTheVerifiedKilobytesHalfToEven) {
  sim.files.WriteFile(u"D:\\Dist\\a.bin", std::string(2560, 'a'));  // 2.5 KB
  fileio::CopyOptions verify;
  verify.verify = true;
  ASSERT_TRUE(context.files.BestFileCopy(u"D:\\Dist\\a.bin", In(u"a.bin"), verify));
  const auto planned = Planned();
  EXPECT_NE(std::find(planned.begin(), planned.end(), "EstimatedSize#2"), planned.end());
}

TEST_F(AddRemoveEntryTest, EntryGoesToTheScopesRootAndTheInstallsView) {
  struct Case {
    int scope;
    bool install64;
    RegistryRoot root;
    RegistryView view, other_view;
    const char16_t* deletion;
  } cases[] = {
      {1, false, RegistryRoot::kLocalMachine, RegistryView::k32, RegistryView::k64,
       u"DELETEKEY:[32BIT]HKEY_LOCAL_"
       u"MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\Tool 2.0"},
      {1, true, RegistryRoot::kLocalMachine, RegistryView::k64, RegistryView::k32,
       u"DELETEKEY:[64BIT]HKEY_LOCAL_"
       u"MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\Tool 2.0"},
      {2, false, RegistryRoot::kCurrentUser, RegistryView::k32, RegistryView::k32,
       u"DELETEKEY:[32BIT]HKEY_CURRENT_"
       u"USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\Tool 2.0"},
  };
  for (const auto& c : cases) {
    sim::SimWindows windows;
    EngineContext run(windows.platform());
    run.folders = context.folders;
    run.settings = context.settings;
    run.system = context.system;
    run.account = context.account;
    run.records = context.records;
    run.records.UninstallRegistryLines = {u"DELETEVALUE:HKEY_LOCAL_MACHINE\\X<VALUE>Y"};
    run.account.InstallScope = c.scope;
    run.settings.INSTALLAS64BIT = c.install64;
    install::WriteAddRemoveEntry(run);
    platform::RegistryValue value;
    ASSERT_EQ(windows.registry.QueryValue(c.root, kKey, u"UninstallString", c.view, value), 0u)
        << c.scope << c.install64;
    EXPECT_EQ(value.AsText(),
              install::UninstallString(In(u"Uninstall-Tool.exe"), In(u"KVXun1.dat")));
    ASSERT_EQ(windows.registry.QueryValue(c.root, kKey, u"NoRepair", c.view, value), 0u);
    EXPECT_EQ(value.type, rt::kDword);
    EXPECT_EQ(value.AsDword(), 1u);
    if (c.other_view != c.view) {
      EXPECT_NE(windows.registry.QueryValue(c.root, kKey, u"DisplayName", c.other_view, value), 0u);
    }
    EXPECT_EQ(run.records.UninstallRegistryLines,
              (std::vector<Text>{u"DELETEVALUE:HKEY_LOCAL_MACHINE\\X<VALUE>Y", c.deletion}));
  }
}

TEST_F(AddRemoveEntryTest, NoDeletionLineWithoutTheKeyAndNoEntryWithoutUninstaller) {
  sim.registry.DenyAccess(RegistryRoot::kLocalMachine,
                          u"SOFTWARE\\WOW6432Node\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL");
  // Without its entry the program could not be removed: the install fails.
  try {
    install::WriteAddRemoveEntry(context);
    ADD_FAILURE() << "a refused entry must end the install";
  } catch (const SetupEnded& ended) {
    EXPECT_EQ(ended.code, ExitCode::kFileInstallError);
  }
  EXPECT_TRUE(context.records.UninstallRegistryLines.empty());

  context.settings.UNINSTALLERNAME.clear();
  context.account.InstallScope = 2;
  install::WriteAddRemoveEntry(context);
  EXPECT_FALSE(sim.registry.HasKey(RegistryRoot::kCurrentUser, kKey));
  EXPECT_TRUE(context.records.UninstallRegistryLines.empty());
}

TEST(UninstallerCommandsTest, CommandLinesAppendTheirSwitches) {
  const Text uninstaller = u"C:\\P\\Uninstall-Tool.exe";
  const Text data = u"C:\\P\\KVXun.dat";
  EXPECT_EQ(install::UninstallString(uninstaller, data),
            u"\"C:\\P\\Uninstall-Tool.exe\" C:\\P\\KVXun.dat");
  EXPECT_EQ(install::AutoUninstallCommand(uninstaller, data),
            u"\"C:\\P\\Uninstall-Tool.exe\" C:\\P\\KVXun.dat /AUTO");
  const Text old = u"C:\\Old\\Uninstall-Tool.exe C:\\Old\\KVXun.dat";
  EXPECT_EQ(install::UpgradeRemovalCommand(old, false), old + u" /AUTO /NS");
  EXPECT_EQ(install::UpgradeRemovalCommand(old, true), old + u" /AUTO /NS /NR");
  EXPECT_EQ(install::ProcRegArguments(u"C:\\P\\InUse"), u" /PROCREG:C:\\P\\InUse");
}

}  // namespace
}  // namespace kvx::testing
