// The permissions tool's argument reading: the lines the engine builds and
// the documented syntax vendors write, and what each is refused with.
#include <gtest/gtest.h>

#include "setacl/setacl_arguments.h"

namespace kvx::setacl {
namespace {

TEST(SetAclArgumentsTest, SplitsWordsAsQuotedArgumentsAreWritten) {
  EXPECT_EQ(SplitWords(u"-on \"C:\\Program Files\\Tool\" -ot file  -silent"),
            (std::vector<Text>{u"-on", u"C:\\Program Files\\Tool", u"-ot", u"file", u"-silent"}));
  EXPECT_EQ(SplitWords(u"-ace \"n:S-1-5-32-545;p:full\" -bckp \"\""),
            (std::vector<Text>{u"-ace", u"n:S-1-5-32-545;p:full", u"-bckp", u""}));
}

// Access masks as Windows defines them: FILE_GENERIC_READ 0x120089,
// FILE_GENERIC_WRITE 0x120116, read and execute 0x1200A9, modify 0x1301BF,
// FILE_ALL_ACCESS 0x1F01FF; KEY_READ 0x20019, KEY_WRITE 0x20006, KEY_ALL_ACCESS 0xF003F.
TEST(SetAclArgumentsTest, AcceptedLinesGiveTheirObjectActionsAndEntries) {
  struct Case {
    const char16_t* line;
    const char16_t* object;
    ObjectType type;
    const char16_t* trustee;
    bool is_sid;
    uint32_t access;
    AceMode mode;
    std::optional<uint32_t> inheritance;
  } cases[] = {
      // What the engine builds for ACLITEM: FOLDER, Users, READ & EXECUTE, GRANT (ADD TO).
      {u"-on \"C:\\Program Files\\Tool\\Data\" -ot file -actn ace -ace "
       u"\"n:S-1-5-32-545;p:read_ex;m:grant;s:y;w:dacl\" -log \"C:\\T\\KVX-SetACLoutput1.dat\"",
       u"C:\\Program Files\\Tool\\Data", ObjectType::kFile, u"S-1-5-32-545", true, 0x1200A9,
       AceMode::kGrant, std::nullopt},
      {u"-on \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Tool\" -ot reg -actn ace -ace "
       u"\"n:PC\\ann;p:full;m:set;s:n;w:dacl\"",
       u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Tool", ObjectType::kRegistry, u"PC\\ann", false, 0xF003F,
       AceMode::kSet, std::nullopt},
      // A vendor's line: words combined, inheritance given, option names in capitals.
      {u"-ON C:\\Data -OT FILE -ACTN ACE -ACE \"n:Everyone;p:read,write;m:deny;i:so,sc,np\"",
       u"C:\\Data", ObjectType::kFile, u"Everyone", false, 0x120089 | 0x120116, AceMode::kDeny,
       inherit::kObjects | inherit::kContainers | inherit::kNoPropagate},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Guests;m:revoke\" -silent -ignoreerr",
       u"C:\\Data", ObjectType::kFile, u"Guests", false, 0, AceMode::kRevoke, std::nullopt},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users;p:change;i:io\"", u"C:\\Data",
       ObjectType::kFile, u"Users", false, 0x1301BF, AceMode::kSet, inherit::kInheritOnly},
  };
  for (const auto& c : cases) {
    const ParseResult result = ParseArguments(c.line);
    ASSERT_TRUE(result.arguments) << text::ToUtf8(c.line) << ": " << text::ToUtf8(result.problem);
    const Arguments& a = *result.arguments;
    EXPECT_EQ(a.object, c.object);
    EXPECT_EQ(a.type, c.type);
    EXPECT_TRUE(a.ace);
    ASSERT_EQ(a.aces.size(), 1u);
    EXPECT_EQ(a.aces[0].trustee.name, c.trustee);
    EXPECT_EQ(a.aces[0].trustee.is_sid, c.is_sid);
    EXPECT_EQ(a.aces[0].access, c.access) << text::ToUtf8(c.line);
    EXPECT_EQ(a.aces[0].mode, c.mode);
    EXPECT_EQ(a.aces[0].inheritance, c.inheritance);
  }
}

TEST(SetAclArgumentsTest, BackupRestoreAndOwnerLines) {
  // The engine's backup of a folder's access list, and its restore command.
  auto backup = ParseArguments(
      u"-on C:\\Program Files\\Tool\\Data -ot file -actn list -lst \"f:sddl;w:d\" -bckp "
      u"\"C:\\Program Files\\Tool\\UninstData\\kvxaclrest1.dat\"");
  ASSERT_FALSE(backup.arguments) << "an unquoted object with a blank is two words";
  backup = ParseArguments(
      u"-on \"C:\\Program Files\\Tool\\Data\" -ot file -actn list -lst \"f:sddl;w:d,o\" -bckp "
      u"\"C:\\Program Files\\Tool\\UninstData\\kvxaclrest1.dat\"");
  ASSERT_TRUE(backup.arguments) << text::ToUtf8(backup.problem);
  EXPECT_TRUE(backup.arguments->list);
  EXPECT_TRUE(backup.arguments->list_dacl);
  EXPECT_TRUE(backup.arguments->list_owner);
  EXPECT_FALSE(backup.arguments->list_sacl);
  EXPECT_EQ(backup.arguments->backup_file, u"C:\\Program Files\\Tool\\UninstData\\kvxaclrest1.dat");

  const auto restore = ParseArguments(
      u"-on \"dummy entry\" -ot file -actn restore -bckp \"C:\\P\\UninstData\\kvxaclrest1.dat\"");
  ASSERT_TRUE(restore.arguments);
  EXPECT_TRUE(restore.arguments->restore);
  EXPECT_EQ(restore.arguments->backup_file, u"C:\\P\\UninstData\\kvxaclrest1.dat");

  const auto owner = ParseArguments(u"-on C:\\Data -ot file -actn setowner -ownr \"n:S-1-5-32-544;s:y\"");
  ASSERT_TRUE(owner.arguments);
  EXPECT_TRUE(owner.arguments->set_owner);
  EXPECT_EQ(owner.arguments->owner.name, u"S-1-5-32-544");
  EXPECT_TRUE(owner.arguments->owner.is_sid);
}

TEST(SetAclArgumentsTest, RefusedLinesGiveTheToolsExitCode) {
  struct Case {
    const char16_t* line;
    int code;
  } cases[] = {
      {u"", exit_code::kParameters},
      {u"-on C:\\Data -ot file", exit_code::kParameters},  // no action
      {u"-on C:\\Data -ot disk -actn ace -ace \"n:Users;p:read\"", exit_code::kParameters},
      {u"-ot file -actn ace -ace \"n:Users;p:read\"", exit_code::kParameters},  // no object
      {u"-on C:\\Data -ot file -actn ace", exit_code::kParameters},           // no -ace
      {u"-on C:\\Data -ot file -actn ace -ace \"p:read\"", exit_code::kParameters},  // no trustee
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users;p:read;m:add\"", exit_code::kParameters},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users;p:read;s:maybe\"", exit_code::kParameters},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users;p:read;i:xx\"", exit_code::kParameters},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users;p:read;w:sacl\"", exit_code::kParameters},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users;p:fly\"", exit_code::kInvalidPermission},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users\"", exit_code::kInvalidPermission},
      {u"-on HKLM\\SOFTWARE\\T -ot reg -actn ace -ace \"n:Users;p:read_ex\"",
       exit_code::kInvalidPermission},
      {u"-on C:\\Data -ot file -actn list -lst \"f:sddl;w:d\"", exit_code::kParameters},  // no -bckp
      {u"-on C:\\Data -ot file -actn list -lst \"f:csv;w:d\" -bckp C:\\b", exit_code::kParameters},
      {u"-on C:\\Data -ot file -actn list -lst \"f:sddl;w:x\" -bckp C:\\b", exit_code::kParameters},
      {u"-on x -ot file -actn restore", exit_code::kParameters},  // no -bckp
      {u"-on C:\\Data -ot file -actn setowner", exit_code::kParameters},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users;p:read\" -rec cont_obj",
       exit_code::kParameters},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:Users;p:read\" -frob 1", exit_code::kParameters},
      {u"-on C:\\Data -ot file -actn ace -ace", exit_code::kParameters},  // value missing
  };
  for (const auto& c : cases) {
    const ParseResult result = ParseArguments(c.line);
    EXPECT_FALSE(result.arguments) << text::ToUtf8(c.line);
    EXPECT_EQ(result.exit_code, c.code) << text::ToUtf8(c.line);
    EXPECT_FALSE(result.problem.empty()) << text::ToUtf8(c.line);
  }
}

}  // namespace
}  // namespace kvx::setacl
