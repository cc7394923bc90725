/*
 * Checks that UpdateSharedDllCount raises or lowers one file's count under the SharedDLLs key in
 * only the registry view chosen by its is_64bit flag, and that SharedDllCountPath names System32
 * files by the folder they really land in. Each case first seeds the other view with 7 and the
 * chosen view with the case's starting count, then checks the result code, both views and the
 * context's current view. The cases run one after another on the same fixture, so each case resets
 * what it reads.
 */
#include "install/shared_dll_count.h"

#include <optional>

#include "tests/unit/install/file_support_fixture.h"

namespace kvx::testing::file_support {
namespace {

using install::kAddReference;
using install::kRemoveReference;

constexpr char16_t kKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char16_t kDll[] = u"C:\\Program Files\\Common Files\\Acme\\acme.dll";

class SharedDllCountTest : public FileSupportTest {
 protected:
  // Reads the count back as a DWORD. Returns nullopt when the value is absent, which the case
  // table uses for "no count".
  std::optional<uint32_t> Count(RegistryView view) {
    const auto value = Value(kKey, kDll, view);
    if (!value) return std::nullopt;
    return value->AsDword();
  }
};

TEST_F(SharedDllCountTest, AddsAndRemovesInTheChosenViewOnly) {
  // before is the seeded count (nullopt means deleted), after is the expected count (nullopt means
  // the value is gone). For example, "file of an earlier owner without a count" has no value but
  // existed_before set, and an add gives 2: one for the file already there and one for this
  // install. In contrast, "counted zero" without existed_before gives 1. Each removal that gets to
  // nothing, whether from 1, 0 or no value, deletes the value and returns 2.
  struct Case {
    const char* name;
    std::optional<uint32_t> before;
    int mode;
    bool existed_before;
    int result;
    std::optional<uint32_t> after;
  } cases[] = {
      {"new file", std::nullopt, kAddReference, false, 1, 1},
      {"file of an earlier owner without a count", std::nullopt, kAddReference, true, 1, 2},
      {"counted file", 3, kAddReference, true, 1, 4},
      {"counted zero", 0, kAddReference, false, 1, 1},
      {"release of a shared file", 3, kRemoveReference, false, 1, 2},
      {"release of the last reference", 1, kRemoveReference, false, 2, std::nullopt},
      {"release of a zero count", 0, kRemoveReference, false, 2, std::nullopt},
      {"release without a count", std::nullopt, kRemoveReference, false, 2, std::nullopt},
  };
  // Both views are tried, so a count written into the wrong view fails the check on the sentinel
  // 7.
  for (const bool is_64bit : {true, false}) {
    const RegistryView view = is_64bit ? RegistryView::k64 : RegistryView::k32;
    const RegistryView other = is_64bit ? RegistryView::k32 : RegistryView::k64;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (is_64bit ? " (64-bit)" : " (32-bit)"));
      PutDword(kKey, kDll, other, 7);
      if (c.before) {
        PutDword(kKey, kDll, view, *c.before);
      } else if (Count(view)) {
        sim.registry.DeleteValue(RegistryRoot::kLocalMachine, kKey, kDll, view);
      }
      context.CurrentRegistryView = other;

      EXPECT_EQ(install::UpdateSharedDllCount(context, kDll, is_64bit, c.mode, c.existed_before),
                c.result);
      EXPECT_EQ(Count(view), c.after);
      EXPECT_EQ(Count(other), 7u);
      EXPECT_EQ(context.CurrentRegistryView, other);
    }
  }
}

// The 32-bit key holds 2 but cannot be accessed. An add reports failure, while a remove reports
// that the count reached zero.
TEST_F(SharedDllCountTest, AKeyThatCannotBeWrittenFailsTheCount) {
  PutDword(kKey, kDll, RegistryView::k32, 2);
  sim.registry.DenyAccess(RegistryRoot::kLocalMachine,
                          sim.registry.PhysicalPath(RegistryRoot::kLocalMachine, kKey,
                                                    RegistryView::k32));
  EXPECT_EQ(install::UpdateSharedDllCount(context, kDll, false, kAddReference, false),
            install::kCountFailed);
  EXPECT_EQ(install::UpdateSharedDllCount(context, kDll, false, kRemoveReference, false),
            install::kCountReachedZero);  // unreadable counts as missing
}

// On 64-bit Windows with redirection on, a path under System32 is named under SysWOW64. The prefix
// matches in any case, the rest keeps its own case, and the prefix is given as
// "C:\Windows\SysWOW64". "System32x" does not match, because System32 must be a whole folder name.
// Redirection off, 32-bit Windows, or any other folder leave the path as given.
TEST_F(SharedDllCountTest, SystemFolderFilesAreNamedByTheFolderTheyLandIn) {
  struct Case {
    bool windows_64;
    bool redirection_off;
    const char16_t* path;
    const char16_t* counted;
  } cases[] = {
      {true, false, u"C:\\Windows\\System32\\a.dll", u"C:\\Windows\\SysWOW64\\a.dll"},
      {true, false, u"c:\\windows\\system32\\sub\\B.OCX", u"C:\\Windows\\SysWOW64\\sub\\B.OCX"},
      {true, true, u"C:\\Windows\\System32\\a.dll", u"C:\\Windows\\System32\\a.dll"},
      {true, false, u"C:\\Windows\\System32x\\a.dll", u"C:\\Windows\\System32x\\a.dll"},
      {true, false, kDll, kDll},
      {false, false, u"C:\\Windows\\System32\\a.dll", u"C:\\Windows\\System32\\a.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.path));
    // Both flags are set in every case, so no case inherits them from the one before.
    context.system.Is64BitWindows = c.windows_64;
    context.system.RedirectionOff = c.redirection_off;
    EXPECT_EQ(install::SharedDllCountPath(context, c.path), c.counted);
  }
}

}  // namespace
}  // namespace kvx::testing::file_support
