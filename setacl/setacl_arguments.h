// The permissions tool's command line: the arguments the engine builds and
// the subset of the documented syntax vendors write in their own lines.
//
//   -on object -ot file|reg
//   -actn ace -ace "n:trustee;p:perm[,perm];m:set|grant|deny|revoke;s:y|n;i:so,sc,np,io;w:dacl"
//   -actn setowner -ownr "n:trustee;s:y|n"
//   -actn list -lst "f:sddl;w:d,s,o,g" -bckp file [-rec no]
//   -actn restore -bckp file
//   -log file  -silent  -ignoreerr
//
// Several -actn may be given; several -ace too. Option names and keywords are
// read in any letter case; values (object, trustee, file names) are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"

namespace kvx::setacl {

using text::Text;
using text::TextView;

// The tool's exit codes, which the engine reports by number.
namespace exit_code {
constexpr int kSuccess = 0;
constexpr int kGeneral = 2;
constexpr int kParameters = 3;
constexpr int kObjectNotSet = 4;
constexpr int kGetSecurityFailed = 5;
constexpr int kTrusteeNotFound = 6;
constexpr int kInvalidPermission = 7;
constexpr int kPrivilegeNotEnabled = 12;
constexpr int kRegistryPath = 20;
constexpr int kRegistryKeyNotOpened = 22;
}  // namespace exit_code

enum class ObjectType { kNone, kFile, kRegistry };
enum class AceMode { kSet, kGrant, kDeny, kRevoke };

// Inheritance flags of an ACE ("i:"): so sub-objects, sc sub-containers,
// np no propagation, io inherit only.
namespace inherit {
constexpr uint32_t kObjects = 1, kContainers = 2, kNoPropagate = 4, kInheritOnly = 8;
}

struct Trustee {
  Text name;
  bool is_sid = false;  // "s:y": the name is a SID text
};

struct AceEntry {
  Trustee trustee;
  uint32_t access = 0;  // the access mask the permission words stand for
  AceMode mode = AceMode::kSet;
  std::optional<uint32_t> inheritance;  // absent: the tool's default for the object
};

struct Arguments {
  Text object;
  ObjectType type = ObjectType::kNone;
  bool ace = false, set_owner = false, list = false, restore = false;
  std::vector<AceEntry> aces;
  Trustee owner;
  // Parts of the security descriptor a listing saves: DACL, SACL, owner, group.
  bool list_dacl = false, list_sacl = false, list_owner = false, list_group = false;
  Text backup_file;
  Text log_file;
  bool silent = false, ignore_errors = false;
};

struct ParseResult {
  std::optional<Arguments> arguments;
  int exit_code = exit_code::kSuccess;  // when arguments is empty
  Text problem;                         // for the output log
};

// Access masks of the permission words for files and folders, and for keys.
std::optional<uint32_t> PermissionMask(ObjectType type, TextView word);

// args: the command line after the program name.
ParseResult ParseArguments(TextView args);

// Blank-separated words; double quotes group blanks into a word and are removed.
std::vector<Text> SplitWords(TextView args);

}  // namespace kvx::setacl
