#include "fileio/access_rights.h"

namespace kvx::fileio {
namespace {

namespace fr = platform::file_right;

constexpr uint32_t kChangesObject =
    fr::kWriteData | fr::kAppendData | fr::kWriteDac | fr::kWriteOwner;
// On a folder: rights that remove or rename what it holds whatever that says.
constexpr uint32_t kReplacesChildren = fr::kDeleteChild | fr::kWriteDac | fr::kWriteOwner;

bool RightsOf(platform::FileSystem& files, text::TextView path, uint32_t& rights) {
  return files.NonAdministratorRights(path, rights) == 0;
}

text::Text ParentOf(text::TextView path) {
  text::Text trimmed(path);
  while (!trimmed.empty() && trimmed.back() == u'\\') trimmed.pop_back();
  const size_t cut = trimmed.rfind(u'\\');
  if (cut == text::Text::npos) return text::Text();
  // "C:\x" has the parent "C:\"; "\\server\share" and "C:\" have none.
  if (cut == 2 && trimmed[1] == u':') return trimmed.substr(0, 3);
  if (trimmed.size() > 2 && trimmed[0] == u'\\' && trimmed.find(u'\\', 2) >= cut)
    return text::Text();
  return trimmed.substr(0, cut);
}

}  // namespace

bool WritableByNonAdministrators(platform::FileSystem& files, text::TextView path) {
  uint32_t own = 0, folder = 0;
  if (!RightsOf(files, path, own)) return true;
  if (own & kChangesObject) return true;
  const text::Text parent = ParentOf(path);
  if (parent.empty()) return false;
  if (!RightsOf(files, parent, folder)) return true;
  if (folder & kReplacesChildren) return true;
  return (own & fr::kDelete) && (folder & fr::kWriteData);
}

bool FolderOpenToNonAdministrators(platform::FileSystem& files, text::TextView folder) {
  if (WritableByNonAdministrators(files, folder)) return true;
  for (text::Text above = ParentOf(folder); !above.empty(); above = ParentOf(above)) {
    uint32_t rights = 0;
    if (!RightsOf(files, above, rights) || (rights & kReplacesChildren)) return true;
    const text::Text next = ParentOf(above);
    if (next.empty()) break;
    uint32_t next_rights = 0;
    // A folder that can be deleted and made anew in its parent is replaceable.
    if (!RightsOf(files, next, next_rights)) return true;
    if ((rights & fr::kDelete) && (next_rights & fr::kAppendData)) return true;
  }
  return false;
}

}  // namespace kvx::fileio
