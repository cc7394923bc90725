#include "platform/sim/sim_system.h"

#include <gtest/gtest.h>

namespace kvx::sim {
namespace {

namespace sf = platform::special_folder;

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

TEST(SimSystemTest, Utf8DecodesAsWindowsDoes) {
  struct Case {
    std::vector<uint8_t> bytes;
    Text expected;
  } cases[] = {
      {Bytes({'a', 0xC3, 0xA9}), u"a\u00E9"},
      {Bytes({0xE2, 0x82, 0xAC}), u"\u20AC"},
      {Bytes({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
      {Bytes({0xFF, 'a'}), u"\uFFFDa"},
      {Bytes({0xC0, 0xAF}), u"\uFFFD\uFFFD"},        // overlong
      {Bytes({0xED, 0xA0, 0x80}), u"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {Bytes({0xE2, 0x82, 'x'}), u"\uFFFDx"},        // truncated
      {Bytes({0xE2, 0x82}), u"\uFFFD"},
  };
  SimSystem system;
  for (const Case& c : cases) {
    EXPECT_EQ(system.MultiByteToText(c.bytes.data(), c.bytes.size(), 65001), c.expected);
  }
  EXPECT_EQ(system.TextToMultiByte(u"\u00E9\U0001F600", 65001),
            Bytes({0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}));
  EXPECT_EQ(system.TextToMultiByte(Text(1, char16_t(0xD800)), 65001), Bytes({0xEF, 0xBF, 0xBD}));
}

TEST(SimSystemTest, AnsiIsWindows1252BothWays) {
  SimSystem system;
  std::vector<uint8_t> bytes = Bytes({'A', 0x80, 0xE9, 0x9F, 0x81});
  EXPECT_EQ(system.MultiByteToText(bytes.data(), bytes.size(), 0), u"A\u20AC\u00E9\u0178\u0081");
  EXPECT_EQ(system.TextToMultiByte(u"A\u20AC\u00E9\u0178\u0416", 0),
            Bytes({'A', 0x80, 0xE9, 0x9F, '?'}));
}

TEST(SimSystemTest, EnvironmentExpansion) {
  SimSystem system;
  system.SetEnvironment(u"Kvx", Text(u"v"));
  struct Case {
    const char16_t* source;
    const char16_t* expected;
  } cases[] = {
      {u"%windir%\\x", u"C:\\Windows\\x"},
      {u"%KVX%%kvx%", u"vv"},
      {u"%unknown%\\x", u"%unknown%\\x"},
      {u"%unknown%kvx%", u"%unknownv"},
      {u"100%", u"100%"},
      {u"%%", u"%%"},
  };
  for (const Case& c : cases) EXPECT_EQ(system.ExpandEnvironmentStrings(c.source), c.expected);
  EXPECT_EQ(system.GetEnvironmentVariable(u"KVX"), Text(u"v"));
  system.SetEnvironment(u"kvx", std::nullopt);
  EXPECT_FALSE(system.GetEnvironmentVariable(u"Kvx"));
  EXPECT_EQ(system.GetEnvironmentVariable(u"temp"), Text(u"C:\\Users\\User\\AppData\\Local\\Temp"));
}

TEST(SimSystemTest, FoldersOf32And64BitWindows) {
  struct Case {
    bool windows_64;
    const char16_t* program_files;
    const char16_t* wow64;
    const char16_t* system_x86;
  } cases[] = {
      {true, u"C:\\Program Files (x86)", u"C:\\Windows\\SysWOW64", u"C:\\Windows\\SysWOW64"},
      {false, u"C:\\Program Files", u"", u"C:\\Windows\\System32"},
  };
  for (const Case& c : cases) {
    SimSystem system(c.windows_64);
    Text path;
    EXPECT_EQ(system.GetSpecialFolder(sf::kProgramFiles, path), 0u);
    EXPECT_EQ(path, c.program_files);
    EXPECT_EQ(system.GetSystemWow64Directory(), c.wow64);
    EXPECT_EQ(system.GetSystemDirectory(), u"C:\\Windows\\System32");
    EXPECT_EQ(system.GetSpecialFolder(0x29, path), 0u);
    EXPECT_EQ(path, c.system_x86);
    EXPECT_EQ(system.IsWow64(), c.windows_64);
    EXPECT_EQ(system.GetEnvironmentVariable(u"ProgramFiles"), Text(c.program_files));
  }
  SimSystem system;
  system.special_folders[sf::kFonts] = u"";
  Text path;
  EXPECT_NE(system.GetSpecialFolder(sf::kFonts, path), 0u);
  EXPECT_NE(system.GetSpecialFolder(0x7F, path), 0u);
}

TEST(SimSystemTest, ResourcesAndCase) {
  SimSystem system;
  system.rc_data[101] = Bytes({1, 2});
  std::vector<uint8_t> bytes;
  EXPECT_EQ(system.LoadRcData(101, bytes), 0u);
  EXPECT_EQ(bytes, Bytes({1, 2}));
  EXPECT_EQ(system.LoadRcData(102, bytes), platform::win_error::kResourceNotFound);
  EXPECT_EQ(system.UpperCase(u"straße é"), u"STRAßE É");
  EXPECT_EQ(system.LowerCase(u"ÄB"), u"äb");
}

}  // namespace
}  // namespace kvx::sim
