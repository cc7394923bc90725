// Which folders a standard user may write, for a standard-user install.
#include "definition/placeholders.h"
#include "definition/placeholders_internal.h"

namespace kvx::definition::placeholders {
namespace {

// A case-insensitive prefix test that also requires a backslash or the end right after the prefix.
// So C:\Windows\Fonts2 is not inside C:\Windows\Fonts.
bool InsideFolder(TextView path, TextView folder) {
  if (folder.empty() || !text::StartsWithNoCase(path, folder)) return false;
  return path.size() == folder.size() || path[folder.size()] == u'\\';
}

constexpr int kSubfolderAndFile = 3;

}  // namespace

bool StandardUserRules(const EngineContext& context) {
  return context.settings.ALLOWNONADMIN && !context.account.IsAdmin;
}

// Results are remembered per upper-cased folder in the LineState, so each folder is tested on disk
// at most once per set of lines. The not-found marker is never tested and counts as unwritable.
// Fonts under FONTNONADMIN count as writable without a test.
bool WritableForStandardUser(LineState& state, const Text& folder) {
  EngineContext& context = state.context;
  if (folder == kFolderNotFound) return false;
  if (context.settings.FONTNONADMIN && InsideFolder(folder, context.folders.FontsFolder)) {
    return true;
  }
  const Text key = text::ToUpper(folder);
  auto known = state.writable.find(key);
  if (known != state.writable.end()) return known->second;
  const bool writable = context.files.FolderWriteTest(folder, kSubfolderAndFile);
  state.writable.emplace(key, writable);
  return writable;
}

}  // namespace kvx::definition::placeholders
