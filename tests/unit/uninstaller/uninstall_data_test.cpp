#include "uninstaller/uninstall_data.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "tests/unit/uninstaller/uninstaller_fixture.h"

namespace kvx::uninstaller {
namespace {

using testing::DataFile;

ReadResult Parse(const std::string& utf8) { return ParseUninstallData(text::FromUtf8(utf8)); }

TEST(UninstallerDataTest, ReadsEverySectionTheEngineWrites) {
  const auto read = Parse(DataFile(
      "C:\\T\\b.txt\r\nKEEP:C:\\T\\keep.ini\r\nC:\\T\\x.dll<32BIT><YESREG>\r\n"
      "--SETUPCREATEDFOLDERSFLAG--\r\nC:\\T\\Sub\r\n",
      "DELETEKEY:[32BIT]HKEY_CURRENT_USER\\Software\\A\r\n",
      "OVFOLDERNUM:2\r\nSFBFOLDERNUM:1\r\nAUTOKEEPEXTRAFILES:1\r\nTASKSCHEDULERITEM:X\r\n",
      "<RUNPROGRAMS>\r\nC:\\T\\bye.exe\r\n</RUNPROGRAMS>\r\n<REMOVEPROGRAMFOLDERS>\r\nC:\\P\r\n"
      "</REMOVEPROGRAMFOLDERS>\r\n"));
  ASSERT_TRUE(read.data) << text::ToUtf8(read.problem);
  const UninstallData& d = *read.data;
  EXPECT_EQ(d.name, u"Tool");
  EXPECT_TRUE(d.remove_program_folder);
  EXPECT_EQ(d.files, (std::vector<text::Text>{u"C:\\T\\b.txt", u"C:\\T\\x.dll<32BIT><YESREG>"}));
  EXPECT_EQ(d.kept, std::vector<text::Text>{u"C:\\T\\keep.ini"});
  EXPECT_EQ(d.created_folders, std::vector<text::Text>{u"C:\\T\\Sub"});
  EXPECT_EQ(d.registry.size(), 1u);
  EXPECT_EQ(d.overwrite_set, u"2");
  EXPECT_EQ(d.system_set, u"1");
  EXPECT_TRUE(d.auto_keep_extra_files);
  EXPECT_EQ(d.run_programs, std::vector<text::Text>{u"C:\\T\\bye.exe"});
  EXPECT_EQ(d.parent_folders, std::vector<text::Text>{u"C:\\P"});
  EXPECT_EQ(d.later_lines, std::vector<text::Text>{u"TASKSCHEDULERITEM:X"});
}

TEST(UninstallerDataTest, RefusesMalformedFiles) {
  const std::string good = DataFile("C:\\T\\a.txt\r\n");
  const struct {
    const char* name;
    std::string contents;
  } cases[] = {
      {"empty", ""},
      {"no end line", good.substr(0, good.find("*****END"))},
      {"no files section", "<PROGRAMINFO>\r\nINSTALLEDPATH:C:\\T\r\n</PROGRAMINFO>\r\n<REGISTRY>\r\n"
                           "</REGISTRY>\r\n*****END OF UNINSTALL DEFINITION FILE\r\n"},
      {"relative file", DataFile("a.txt\r\n")},
      {"dot-dot file", DataFile("C:\\T\\..\\Windows\\win.ini\r\n")},
      {"garbage registry line", DataFile("", "hello world\r\n")},
      {"unclosed section", DataFile("C:\\T\\a.txt\r\n<REGISTRY>\r\n")},
      {"text after end", good + "C:\\T\\more.txt\r\n"},
      {"set number with a path", DataFile("", "", "OVFOLDERNUM:..\\..\r\n")},
      {"binary garbage", std::string(4096, '\x01')},
  };
  for (const auto& c : cases) EXPECT_FALSE(Parse(c.contents).data) << c.name;
}

TEST(UninstallerDataTest, FullPaths) {
  const struct {
    const char16_t* path;
    bool full;
  } cases[] = {{u"C:\\a", true},         {u"c:\\", true},        {u"\\\\srv\\s\\a", false},
               {u"a\\b", false},         {u"C:a", false},        {u"\\\\?\\C:\\a", false},
               {u"C:\\a\\..\\b", false}, {u"C:\\a\\.\\b", false}, {u"C:\\a/b", false}};
  for (const auto& c : cases) EXPECT_EQ(IsFullPath(c.path), c.full) << text::ToUtf8(c.path);
}

}  // namespace
}  // namespace kvx::uninstaller
