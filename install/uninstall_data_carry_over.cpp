// An upgrade removes the old version first; folders that version created and
// this one still uses stay on the created-folder list, so that uninstalling
// the new version removes them too.
#include "install/uninstall_data_internal.h"

namespace kvx::install {
namespace {

using uninstall_data::Lines;

Text TempPath(const EngineContext& context, TextView name) {
  return context.folders.TempFolder + u"\\" + Text(name);
}

Text AffectedCopy(const EngineContext& context, int number, TextView extension) {
  return TempPath(context, u"kvxun-aff-" + text::FromInt(number) + Text(extension));
}

Text CarriedFoldersPath(const EngineContext& context) { return TempPath(context, u"kvxun-cf.dat"); }

// The created folders an old data file lists and that still exist.
void CollectExistingFolders(EngineContext& context, const Text& path, Lines& kept) {
  bool inside = false;
  for (const auto& line : uninstall_data::ReadTextLines(context, path)) {
    const Text trimmed = text::Trim(line);
    if (trimmed == u"</UNINSTALLFILES>") break;
    if (inside && context.files.FolderExistsU(trimmed)) kept.push_back(line);
    inside = inside || trimmed == kCreatedFoldersFlag;
  }
}

void DeleteCopy(EngineContext& context, const Text& path) {
  context.files.SetAttrU(path, platform::file_attribute::kNormal);
  context.files.DeleteQuietly(path);
}

// L is the folder itself or one of the folders above it.
bool LiesOnPath(const Text& folder, const Text& candidate) {
  return text::StartsWith(folder, candidate) &&
         (folder.size() == candidate.size() || folder[candidate.size()] == u'\\' ||
          text::EndsWith(candidate, u"\\"));
}

bool IsListed(const std::vector<Text>& list, const Text& upper) {
  for (const auto& entry : list) {
    if (text::ToUpper(text::Trim(entry)) == upper) return true;
  }
  return false;
}

}  // namespace

void SaveOldCreatedFolders(EngineContext& context) {
  Lines kept;
  int number = 1;
  for (;; ++number) {
    const Text copy = AffectedCopy(context, number, u".dat");
    if (!context.files.FileExistsU(copy)) break;
    try {
      CollectExistingFolders(context, copy, kept);
    } catch (const FileError&) {
      // An unreadable copy contributes nothing; the others still count.
    }
  }
  try {
    context.files.WriteTextFile(CarriedFoldersPath(context), uninstall_data::JoinLines(kept));
  } catch (const FileError&) {
  }
  for (int i = 1; i <= number; ++i) {
    DeleteCopy(context, AffectedCopy(context, i, u".dat"));
    DeleteCopy(context, AffectedCopy(context, i, u".bak"));
  }
}

void CarryOverCreatedFolders(EngineContext& context, TextView folder) {
  const Text path = CarriedFoldersPath(context);
  if (!context.files.FileExistsU(path)) return;
  Lines carried;
  try {
    carried = uninstall_data::ReadTextLines(context, path);
  } catch (const FileError&) {
    return;
  }
  const Text upper_folder = text::ToUpper(text::Trim(folder));
  auto& created = context.records.CreatedFolders;
  for (const auto& line : carried) {
    const Text candidate = text::Trim(line);
    const Text upper = text::ToUpper(candidate);
    if (upper.empty() || !LiesOnPath(upper_folder, upper) || IsListed(created, upper)) continue;
    created.push_back(candidate);
    context.log.LogLine(
        u" - Adding a folder to created folder list because it was a created folder of the old "
        u"version: " +
        candidate);
  }
}

}  // namespace kvx::install
