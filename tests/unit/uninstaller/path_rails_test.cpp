/*
 * Checks PathRailProblem, which returns empty text for an accepted path and non-empty text
 * otherwise. Also checks ExpandShortNames, which turns short names into long ones for as much of
 * the path as exists in the simulated file system.
 */
#include "uninstaller/path_rails.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_windows.h"

namespace kvx::uninstaller {
namespace {

TEST(PathRailsTest, OnlyPlainFullLocalPathsPass) {
  const struct {
    const char16_t* path;
    bool passes;
  } cases[] = {
      {u"C:\\Program Files (x86)\\Tool\\a.txt", true},
      {u"d:\\Tool\\Logs\\*.log", true},
      {u"C:\\Tool\\Sub\\", true},
      {u"C:\\", true},
      {u"\\\\server\\share\\Tool\\a.txt", false},
      {u"\\\\localhost\\C$\\Windows\\System32\\x.dll", false},
      {u"\\\\?\\UNC\\server\\share\\a.txt", false},
      {u"\\\\?\\C:\\Windows\\a.txt", false},
      {u"\\\\.\\C:\\Windows\\a.txt", false},
      {u"C:\\Windows\\Sysnative\\x.dll", false},
      {u"C:\\Windows\\SYSNATIVE", false},
      {u"C:\\Windows.\\System32\\x.dll", false},
      {u"C:\\Windows \\x.dll", false},
      {u"C:\\Tool\\\\a.txt", false},
      {u"C:\\Tool\\..\\Windows", false},
      {u"C:\\Tool\\.\\a.txt", false},
      {u"C:\\Tool\\*\\a.txt", false},
      {u"C:\\Tool\\a.txt:stream", false},
      {u"C:\\Tool/../Windows", false},
      {u"C:Tool\\a.txt", false},
      {u"Tool\\a.txt", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathRailProblem(c.path).empty(), c.passes) << text::ToUtf8(c.path);
  }
}

TEST(PathRailsTest, ShortNamesExpandForTheExistingPart) {
  sim::SimWindows windows;
  windows.files.WriteFile(u"C:\\Program Files (x86)\\Common Files\\x.dll", "x");
  // Both directories get short names, so a path made of two short names expands fully.
  windows.files.SetShortName(u"C:\\Program Files (x86)", u"PROGRA~2");
  windows.files.SetShortName(u"C:\\Program Files (x86)\\Common Files", u"COMMON~1");
  // Expansion stops at the first component that does not exist, so Gone~1 and NOWHERE~1 stay as
  // given. A trailing wildcard is kept, lower-case short names still match, and a long path comes
  // back unchanged.
  const struct {
    const char16_t* given;
    const char16_t* expanded;
  } cases[] = {
      {u"C:\\PROGRA~2\\COMMON~1\\x.dll", u"C:\\Program Files (x86)\\Common Files\\x.dll"},
      {u"C:\\progra~2\\*.txt", u"C:\\Program Files (x86)\\*.txt"},
      {u"C:\\PROGRA~2\\Gone~1\\a.txt", u"C:\\Program Files (x86)\\Gone~1\\a.txt"},
      {u"C:\\NOWHERE~1\\a.txt", u"C:\\NOWHERE~1\\a.txt"},
      {u"C:\\Program Files (x86)\\Common Files", u"C:\\Program Files (x86)\\Common Files"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandShortNames(windows.files, c.given), c.expanded) << text::ToUtf8(c.given);
  }
}

}  // namespace
}  // namespace kvx::uninstaller
