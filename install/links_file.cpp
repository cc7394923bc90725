// The link file a new link takes when one of the same name exists.
#include "install/links_internal.h"

namespace kvx::install::links {
namespace {

constexpr int kLastNameNumber = 500;

Text LinkPath(const Text& folder, const Text& name, TextView extension) {
  return folder + u"\\" + name + Text(extension);
}

// This is a case-insensitive substring test, and an empty program name never matches. For example,
// NAME "Editor" matches a link called "My Editor Help".
bool CarriesProgramName(const EngineContext& context, const Text& name) {
  const Text program = text::ToUpper(context.settings.NAME);
  return !program.empty() && text::Contains(text::ToUpper(name), program);
}

void DeleteIgnoringErrors(EngineContext& context, const Text& path) {
  try {
    context.files.Kill(path);
  } catch (const FileError&) {
    // The existence check after the removal reports a failure.
  }
}

}  // namespace

// The wanted name is used when it is free. A taken name that carries the program name is deleted
// and reused, or nothing is returned if the delete fails. Any other taken name moves on to the
// numbered names.
std::optional<Text> FreeLinkFile(EngineContext& context, const Text& folder, const Text& name,
                                 TextView extension) {
  const Text wanted = LinkPath(folder, name, extension);
  if (!context.files.FileExistsU(wanted)) return wanted;
  if (CarriesProgramName(context, name)) {
    context.log.LogEvent(
        u"Link already exists but it contains the program name so it will be overwritten");
    DeleteIgnoringErrors(context, wanted);
    if (!context.files.FileExistsU(wanted)) return wanted;
    context.log.LogEvent(u"Removal of existing link failed.");
    return std::nullopt;
  }
  // "Readme" being taken leads to "Readme (2)", then "Readme (3)", and so on. When names up to
  // "Readme (500)" are all taken, nothing is returned.
  for (int number = 2; number <= kLastNameNumber; ++number) {
    const Text renamed = name + u" (" + text::FromInt(number) + u")";
    const Text path = LinkPath(folder, renamed, extension);
    if (context.files.FileExistsU(path)) continue;
    context.log.LogEvent(u"Link already exists so this one has been renamed to: " + renamed);
    return path;
  }
  return std::nullopt;
}

}  // namespace kvx::install::links
