#include <gtest/gtest.h>

#include "fileio/file_layer_internal.h"
#include "tests/unit/fileio/file_layer_fixture.h"

namespace kvx::fileio::test {
namespace {

using internal::FileOp;
using internal::MappedNumber;

TEST(FileErrorMapping, CommonCodesForEveryOperation) {
  for (FileOp op : {FileOp::kOpenForInput, FileOp::kOpenForOutput, FileOp::kGetAttr,
                    FileOp::kFileCopyU, FileOp::kNameUShellMove, FileOp::kKill, FileOp::kMkDir}) {
    for (platform::WinError code : {2u, 3u, 20u, 53u, 110u, 123u})
      EXPECT_EQ(MappedNumber(op, code), 53) << int(op) << " " << code;
    for (platform::WinError code : {5u, 12u, 19u, 29u, 65u})
      EXPECT_EQ(MappedNumber(op, code), 70) << int(op) << " " << code;
    EXPECT_EQ(MappedNumber(op, 1234), 0);
  }
}

struct ExtraCase {
  FileOp op;
  platform::WinError code;
  int32_t number;
};

TEST(FileErrorMapping, OperationSpecificCodes) {
  const ExtraCase cases[] = {
      {FileOp::kMkDir, 267, 53},           {FileOp::kRmDir, 267, 53},
      {FileOp::kKill, 267, 0},             {FileOp::kOpenForInput, 267, 0},
      {FileOp::kFileCopyU, 32, 70},        {FileOp::kFileCopyU, 74, 70},
      {FileOp::kNameUMoveFileEx, 32, 70},  {FileOp::kNameUCopyDelete, 74, 70},
      {FileOp::kNameUShellMove, 32, 0},    {FileOp::kOpenForOutput, 32, 0},
      {FileOp::kNameUShellMove, 116, 70},  {FileOp::kNameUShellMove, 120, 70},
      {FileOp::kNameUMoveFileEx, 120, 0},  {FileOp::kFileCopyU, 116, 0},
      {FileOp::kMkDir, 183, 58},           {FileOp::kFileCopyU, 183, 58},
      {FileOp::kKill, 183, 0},             {FileOp::kRmDir, 183, 0},
  };
  for (const ExtraCase& c : cases)
    EXPECT_EQ(MappedNumber(c.op, c.code), c.number) << int(c.op) << " " << c.code;
}

TEST(FileErrorMapping, GeneralErrorNamesOperationAndCode) {
  struct Texts {
    FileOp op;
    const char16_t* source;
    const char16_t* description;
  };
  const Texts cases[] = {
      {FileOp::kOpenForInput, u"OpenForInput", u"OpenForInput error 1234"},
      {FileOp::kGetContents, u"GetContents function", u"GetContents error 1234"},
      {FileOp::kNameUShellMove, u"NameU function", u"SHFileOperationW move error 1234"},
      {FileOp::kNameUCopyDelete, u"NameU function", u"CopyFileW/DeleteFileW move error 1234"},
      {FileOp::kNameUSetSecurity, u"NameU function",
       u"UniMoveFile/SetNamedSecurityInfo move error 1234"},
      {FileOp::kKill, u"Kill (overloaded) function", u"UniRemoveFile error 1234"},
      {FileOp::kMkDir, u"MkDir (overloaded) function", u"UniCreateFolder error 1234"},
      {FileOp::kRmDir, u"RmDir (overloaded) function", u"UniRemoveEmptyFolder error 1234"},
  };
  for (const Texts& c : cases) {
    const FileError e = internal::ErrorFor(c.op, 1234);
    EXPECT_EQ(e.number, -2147220991);
    EXPECT_EQ(e.source, c.source);
    EXPECT_EQ(e.description, c.description);
  }
}

const Text kLong(300, u'a');

TEST(LongPathForms, ReadingSideFromTheThreshold) {
  EXPECT_EQ(internal::ToLongForm(u"C:\\short", 260), u"C:\\short");
  EXPECT_EQ(internal::ToLongForm(u"C:\\" + kLong, 260), u"\\\\?\\C:\\" + kLong);
  EXPECT_EQ(internal::ToLongForm(u"\\\\srv\\share\\" + kLong, 260),
            u"\\\\?\\UNC\\srv\\share\\" + kLong);
  EXPECT_EQ(internal::ToLongForm(u"\\\\?\\C:\\" + kLong, 260), u"\\\\?\\C:\\" + kLong);
  EXPECT_EQ(internal::ToLongForm(u"C:\\x", 0), u"\\\\?\\C:\\x");
}

TEST(LongPathForms, StripRemovesEitherPrefix) {
  EXPECT_EQ(internal::StripLongPrefix(u"\\\\?\\UNC\\srv\\x"), u"\\\\srv\\x");
  EXPECT_EQ(internal::StripLongPrefix(u"\\\\?\\C:\\x"), u"C:\\x");
  EXPECT_EQ(internal::StripLongPrefix(u"C:\\x"), u"C:\\x");
}

TEST_F(FileLayerTest, WritingSideFollowsTheLongPathSwitch) {
  const Text target = u"C:\\" + kLong;
  EXPECT_EQ(files.LongPathForm(u"\\\\?\\" + target, true), target);
  EXPECT_EQ(files.LongPathForm(target, false), u"\\\\?\\" + target);  // sources always long
  files.SetWriteSideStripPrefix(false);
  EXPECT_EQ(files.LongPathForm(target, true), u"\\\\?\\" + target);
  EXPECT_EQ(files.LongPathForm(u"C:\\" + Text(250, u'b'), true, 248),
            u"\\\\?\\C:\\" + Text(250, u'b'));
}

}  // namespace
}  // namespace kvx::fileio::test
