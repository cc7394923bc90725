#include "install/patch_record.h"

namespace kvx::install {

using text::Text;
using text::TextView;

std::vector<Text> RecordedPatches(EngineContext& context, const Text& path) {
  std::vector<Text> names;
  if (!context.files.FileExistsU(path)) return names;
  const Text all = context.files.GetContents(path);
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find(u'\n', start);
    if (end == Text::npos) end = all.size();
    const TextView line = TextView(all).substr(start, end - start);
    const size_t marker = line.find(kPatchMarker);
    if (marker != TextView::npos) names.push_back(text::Trim(line.substr(0, marker)));
    start = end + 1;
  }
  return names;
}

// An unreadable record counts as listing nothing.
bool IsPatchRecorded(EngineContext& context, const Text& path, TextView name) {
  const Text wanted = text::Trim(name);
  try {
    for (const auto& known : RecordedPatches(context, path)) {
      if (text::EqualsNoCase(known, wanted)) return true;
    }
  } catch (const FileError&) {
  }
  return false;
}

}  // namespace kvx::install
