#include "install/integrations.h"

#include "registry_phase_fixture.h"

namespace kvx::testing {
namespace {

constexpr char16_t kUserOffice[] = u"Software\\Microsoft\\Office\\";

class OfficeTest : public RegistryPhaseTest {
 protected:
  OfficeTest() {
    context.folders.ProgramFolder = u"C:\\Apps\\Ledger";
    context.settings.VERSION = u" 3.1";
    context.CurrentRegistryView = platform::RegistryView::k32;
  }

  // Each set-value statement as its line and view.
  Lines SetValues() {
    Lines lines;
    for (const auto& s : context.items.registry.set_values) {
      lines.push_back(text::ToUtf8(s.line) + " @" + std::to_string(s.view));
    }
    return lines;
  }
  Lines CreateKeys() {
    Lines lines;
    for (const auto& s : context.items.registry.create_keys) {
      lines.push_back(text::ToUtf8(s.key_path) + " @" + std::to_string(s.view));
    }
    return lines;
  }
};

TEST_F(OfficeTest, FirstRunAnswersOnlyWhatTheUserHasNotAnswered) {
  sim.registry.PutDword(kUser, Text(kUserOffice) + u"14.0\\FirstRun", u"disablemovie", 0);
  install::AddOfficeFirstRunStatements(context, u"14.0");
  install::AddOfficeFirstRunStatements(context, u"16.0");
  EXPECT_EQ(context.records.OfficeFirstRunAdded, u"14.0,16.0,");
  EXPECT_EQ(NewLogLines(),
            (Lines{"", " - Added Office First Run info for version 14.0 to be installed during "
                       "Registry operations later.", "",
                   "", " - Added Office First Run info for version 16.0 to be installed during "
                       "Registry operations later.", ""}));
  const Text h = u"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\";
  EXPECT_EQ(CreateKeys(),
            (Lines{"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\14.0\\Common\\General @32",
                   "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\14.0\\Common\\PTWatson @32",
                   "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\16.0\\Common\\General @32",
                   "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\16.0\\FirstRun @32",
                   "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\16.0\\Common\\PTWatson @32"}));
  const Lines values = SetValues();
  ASSERT_EQ(values.size(), 8u);
  EXPECT_EQ(Lines(values.begin(), values.begin() + 4),
            (Lines{"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\14.0\\Common\\General<VALUE>"
                   "ShownFirstRunOptin<TO>1<TYPE>DWORD<IF><NOTEXIST> @32",
                   "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\14.0\\Common<VALUE>"
                   "qmenable<TO>0<TYPE>DWORD<IF><NOTEXIST> @32",
                   "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\14.0\\Common\\PTWatson<VALUE>"
                   "PTWOptIn<TO>0<TYPE>DWORD<IF><NOTEXIST> @32",
                   "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\14.0\\FirstRun<VALUE>"
                   "disablemovie<TO>1<TYPE>DWORD<IF><NOTEXIST> @32"}));

  // Carried out: the user's own answer stays, the rest is written and undone later.
  install::RunRegistryPhase(context);
  auto dword = [&](const Text& key, const Text& name) {
    auto value = sim.registry.Get(kUser, Text(kUserOffice) + key, name);
    return value ? std::optional<uint32_t>(value->AsDword()) : std::nullopt;
  };
  EXPECT_EQ(dword(u"14.0\\FirstRun", u"disablemovie"), 0u);
  EXPECT_EQ(dword(u"14.0\\Common\\General", u"ShownFirstRunOptin"), 1u);
  EXPECT_EQ(dword(u"16.0\\FirstRun", u"disablemovie"), 1u);
  const Lines records = Records();
  EXPECT_NE(std::find(records.begin(), records.end(),
                      "DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\16.0\\"
                      "FirstRun<VALUE>disablemovie"),
            records.end());
  EXPECT_EQ(std::count_if(records.begin(), records.end(),
                          [](const std::string& r) { return r.find("14.0\\FirstRun") != r.npos; }),
            0);
}

TEST_F(OfficeTest, TrustedLocationsTakeTheNextFreeNumbers) {
  context.account.InstallScope = 2;
  const Text list = Text(kUserOffice) + u"16.0\\Access\\Security\\Trusted Locations";
  sim.registry.PutString(kUser, list + u"\\Location1", u"Path", u"C:\\Other\\");
  sim.registry.PutString(kUser, list + u"\\Location2", u"Path", u"D:\\Else\\");
  context.settings.ACCESSTL = u"\\\\server\\share\\ledger\\";
  install::AddTrustedLocationStatements(context, u"16.0");
  EXPECT_EQ(context.settings.ACCESSTL, u"\\\\server\\share\\ledger");
  const std::string l =
      "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\16.0\\Access\\Security\\Trusted Locations";
  EXPECT_EQ(CreateKeys(), (Lines{l + "\\Location3 @32", l + "\\Location4 @32"}));
  EXPECT_EQ(SetValues(),
            (Lines{l + "\\Location3<VALUE>Path<TO>C:\\Apps\\Ledger\\ @32",
                   l + "\\Location3<VALUE>Description<TO>Demo 3.1 @32",
                   l + "\\Location3<VALUE>AllowSubfolders<TO>1<TYPE>DWORD @32",
                   l + "<VALUE>AllowNetworkLocations<TO>1<TYPE>DWORD @32",
                   l + "\\Location4<VALUE>Path<TO>\\\\server\\share\\ledger\\ @32",
                   l + "\\Location4<VALUE>Description<TO>Demo 3.1 @32",
                   l + "\\Location4<VALUE>AllowSubfolders<TO>1<TYPE>DWORD @32"}));
  for (const auto& s : context.items.registry.set_values) {
    EXPECT_EQ(s.type, text::Contains(s.line, u"<TYPE>DWORD") ? u"DWORD" : u"STRING");
    EXPECT_FALSE(s.condition.has_value());
  }
}

// The user's locations always; an all-users install also the machine's, in
// each registry view 64-bit Windows has. Network folders are allowed once
// per root.
TEST_F(OfficeTest, AllUsersInstallTrustsTheFoldersForTheMachineToo) {
  struct Case {
    int scope;
    bool windows64;
    Lines roots;
  } cases[] = {
      {2, true, {"HKEY_CURRENT_USER @64"}},
      {1, true, {"HKEY_CURRENT_USER @64", "HKEY_LOCAL_MACHINE @32", "HKEY_LOCAL_MACHINE @64"}},
      {1, false, {"HKEY_CURRENT_USER @64", "HKEY_LOCAL_MACHINE @32"}},
  };
  for (const auto& c : cases) {
    sim::SimWindows windows(c.windows64);
    EngineContext fresh{windows.platform()};
    fresh.system.Is64BitWindows = c.windows64;
    fresh.account.InstallScope = c.scope;
    fresh.CurrentRegistryView = platform::RegistryView::k64;
    fresh.folders.ProgramFolder = u"\\\\nas\\apps\\Ledger";
    fresh.settings.ACCESSTL = u"\\\\nas\\data";
    install::AddTrustedLocationStatements(fresh, u"12.0");
    Lines roots, networks;
    for (const auto& s : fresh.items.registry.create_keys) {
      if (!text::EndsWith(s.key_path, u"\\Location1")) continue;
      roots.push_back(text::ToUtf8(text::Before(s.key_path, u"\\")) + " @" + std::to_string(s.view));
    }
    for (const auto& s : fresh.items.registry.set_values) {
      if (s.value_name == u"AllowNetworkLocations") networks.push_back(text::ToUtf8(s.key_path));
    }
    EXPECT_EQ(roots, c.roots) << c.scope << c.windows64;
    EXPECT_EQ(networks.size(), c.roots.size());
    EXPECT_EQ(fresh.items.registry.create_keys.size(), 2 * c.roots.size());
  }
}

}  // namespace
}  // namespace kvx::testing
