#include "install/integrations.h"

#include "registry_phase_fixture.h"
#include "tests/unit/support/pe_image.h"

namespace kvx::testing {
namespace {

using platform::RegistryView;

constexpr char16_t kCurVer[] = u"SOFTWARE\\Classes\\Access.Application\\CurVer";
constexpr char16_t kChecker[] = u"C:\\Checker\\Office";

// What the machine shows of Access, and what the second detection makes of it.
struct Case {
  const char* name;
  const char16_t* current_version;  // nullptr: Access is not registered
  const char16_t* root32;           // InstallRoot Path in the 32-bit view
  const char16_t* root64;           // and in the 64-bit view
  const char16_t* program;          // where MSACCESS.EXE lies
  uint16_t machine;
  const char16_t* folder;
  const char16_t* bits;
};

TEST(AccessDetectionTest, RegisteredAccessNamesItsFolderAndBitness) {
  const Case cases[] = {
      {"32-bit Access", u"Access.Application.16", u"C:\\Program Files (x86)\\Office\\", nullptr,
       u"C:\\Program Files (x86)\\Office\\MSACCESS.EXE", 0x14C, u"C:\\Program Files (x86)\\Office",
       u"32"},
      {"64-bit Access, upper case", u"ACCESS.APPLICATION.14", nullptr, u"C:\\Program Files\\Office\\",
       u"C:\\Program Files\\Office\\MSACCESS.EXE", 0x8664, u"C:\\Program Files\\Office", u"64"},
      {"unknown machine", u"Access.Application.12", u"C:\\Office12\\", nullptr,
       u"C:\\Office12\\MSACCESS.EXE", 0x1C0, u"C:\\Office12", u""},
      // Office has no version 13: the checker's folder is used.
      {"version 13", u"Access.Application.13", u"C:\\Office13\\", nullptr,
       u"C:\\Office13\\MSACCESS.EXE", 0x14C, kChecker, u"old"},
      {"not registered", nullptr, u"C:\\Office16\\", nullptr, u"C:\\Office16\\MSACCESS.EXE", 0x14C,
       kChecker, u"old"},
      {"install root without backslash", u"Access.Application.16", u"C:\\Office16", nullptr,
       u"C:\\Office16\\MSACCESS.EXE", 0x14C, kChecker, u"old"},
      // A folder without the program is no Access folder, and no fallback either.
      {"program missing", u"Access.Application.16", u"C:\\Office16\\", nullptr, nullptr, 0, u"",
       u"old"},
  };
  for (const auto& c : cases) {
    sim::SimWindows sim;
    EngineContext context{sim.platform()};
    context.system.Is64BitWindows = true;
    context.settings.INSTALLAS64BIT = true;  // the install's own view is 64-bit
    context.folders.CheckerAccessFolder = kChecker;
    context.folders.AccessFolder = u"C:\\Stale";
    context.folders.AccessBits = u"old";
    if (c.current_version) sim.registry.PutString(kMachine, kCurVer, u"", c.current_version);
    const Text major =
        c.current_version ? text::After(text::ToUpper(c.current_version), u"APPLICATION.") : u"16";
    const Text key = u"Microsoft\\Office\\" + major + u".0\\Access\\InstallRoot";
    if (c.root32) sim.registry.PutString(kMachine, u"SOFTWARE\\WOW6432Node\\" + key, u"Path", c.root32);
    if (c.root64) sim.registry.PutString(kMachine, u"SOFTWARE\\" + key, u"Path", c.root64);
    if (c.program) {
      const Text program = c.program;
      sim.files.MakeFolder(program.substr(0, program.rfind(u'\\')));
      sim.files.WriteFile(program, PeImage(c.machine));
    }
    install::DetectAccessFolder(context);
    EXPECT_EQ(context.folders.AccessFolder, c.folder) << c.name;
    EXPECT_EQ(context.folders.AccessBits, c.bits) << c.name;
    EXPECT_EQ(context.CurrentRegistryView, RegistryView::k64) << c.name;
  }
}

}  // namespace
}  // namespace kvx::testing
