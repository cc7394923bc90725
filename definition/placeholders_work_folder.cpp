// The run's own scratch folder, "KVXTF1-" + number under the temp folder.
#include "definition/placeholders_internal.h"

namespace kvx::definition::placeholders {
namespace {

constexpr int kMostTries = 3000;
constexpr int32_t kPathAccessError = 75;

Text FreeWorkFolderName(EngineContext& context) {
  const Text base = context.folders.TempFolder + u"\\KVXTF1-";
  for (int number = 1; number < kMostTries; ++number) {
    Text candidate = base + text::FromInt(number);
    if (!context.files.FolderExistsU(candidate)) return candidate;
  }
  return base + text::FromInt(kMostTries);
}

}  // namespace

// A folder that cannot be made is an error: the placeholder must not stay
// unresolved in a path the install would then use.
Text DesignatedWorkFolder(EngineContext& context) {
  Text& work = context.settings.WorkFolder;
  if (!work.empty()) return work;
  const Text candidate = FreeWorkFolderName(context);
  try {
    context.files.MkDir(candidate);
  } catch (const FileError&) {
    // The existence test below decides.
  }
  if (!context.files.FolderExistsU(candidate)) {
    throw FileError(kPathAccessError, u"CorrectFolders",
                    u"The work folder " + candidate + u" could not be created.");
  }
  work = candidate;
  return work;
}

}  // namespace kvx::definition::placeholders
