// ACLITEM: blocks: one change of security permissions each.
#include "definition/block_parser.h"

namespace kvx::definition {
namespace {

using Field = text::Text AclItem::*;
// Pairs a body key with the AclItem text field it fills, so one loop handles every key.
struct AclKey {
  text::TextView key;
  Field field;
};
const AclKey kAclKeys[] = {
    {u"ACLWHEN:", &AclItem::when},           {u"ACLAPPLIESTO:", &AclItem::applies_to},
    {u"ACLMODE:", &AclItem::mode},           {u"ACLPERMISSION:", &AclItem::permission},
    {u"ACLOBJECT:", &AclItem::object},       {u"ACLCUSTOMLINE:", &AclItem::custom_line},
};

}  // namespace

size_t ReadAclBlock(SectionLines lines, size_t open, AclItem& acl) {
  // Callers pass an opening line that holds "ACLITEM:", and its trimmed value becomes the name;
  // the closing line must stand within 15 lines.
  acl.name = text::Trim(*stmt::Line(lines[open]).ValueOf(u"ACLITEM:"));
  const size_t close = ReadBlockBody(lines, open, kAclBlockReach, u"/ACLITEM",
                                     kAclNotClosedMessage, [&](const stmt::Line& line) {
                                       // Every key is tried on every body line, so a key given
                                       // twice keeps its last value.
                                       for (const auto& [key, field] : kAclKeys) {
                                         // Blanks around a value would end up inside
                                         // the permission tool's quoted arguments.
                                         if (auto v = line.ValueOf(key)) acl.*field = text::Trim(*v);
                                       }
                                     });
  // Only one backslash is removed: "C:\Data\\" becomes "C:\Data\".
  if (text::EndsWith(acl.object, u"\\")) acl.object.pop_back();
  return close;
}

}  // namespace kvx::definition
