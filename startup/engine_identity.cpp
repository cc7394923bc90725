/*
 * Works out the engine's folder, name and version from its module path, and reads texts from its
 * version resource. EngineProgramPath rebuilds the program path from EngineFolder and EngineName,
 * so ReadEngineIdentity must run before the other readers.
 */
#include "startup/engine_identity.h"

#include "install/split_command.h"

namespace kvx::startup {

text::Text EngineProgramPath(const EngineContext& context) {
  return context.settings.EngineFolder + u"\\" + context.settings.EngineName + u".exe";
}

void ReadEngineIdentity(EngineContext& context) {
  auto& s = context.settings;
  const auto module = text::CutAtNul(context.platform.system.GetModuleFileName());
  // The quotes keep a module path that contains spaces together as one file name for the splitter.
  const auto split = install::SplitCommand(u"\"" + module + u"\"");
  s.EngineFolder = split.folder;
  const size_t ext = text::FindNoCase(split.file_name, u".exe");
  // With no ".exe", substr(0, npos) keeps the whole name; "Setup.exe" gives "Setup".
  s.EngineName = split.file_name.substr(0, ext);
  if (s.EngineName.empty()) s.EngineName = u"Setup";
  platform::FileVersionInfo version;
  // A nonzero result or no fixed version part falls back to the compiled-in numbers.
  if (context.platform.shell.GetFileVersion(EngineProgramPath(context), version) == 0 &&
      version.has_fixed) {
    s.EngineVersion = {version.major, version.minor, version.revision};
  } else {
    s.EngineVersion = kRuntimeVersion;
  }
}

void ReadApplicationTitle(EngineContext& context) {
  text::Text description;
  if (context.platform.shell.GetVersionString(EngineProgramPath(context), u"FileDescription",
                                              description) != 0) {
    return;
  }
  const auto trimmed = text::Trim(description);
  if (trimmed.empty() || text::ContainsNoCase(trimmed, u"KVX SETUP")) return;
  context.settings.ApplicationTitle = trimmed.size() > 39 ? text::Text(u"Setup") : trimmed;
}

void ReadBuilderVersion(EngineContext& context) {
  auto& s = context.settings;
  s.BuilderVersion = text::FromInt(s.EngineVersion.major) + u"." +
                     text::FromInt(s.EngineVersion.minor);
  if (s.EngineVersion.major != 0) return;
  for (auto name : {u"Comments", u"Comments2"}) {
    text::Text comment;
    if (context.platform.shell.GetVersionString(EngineProgramPath(context), name, comment) != 0) {
      continue;
    }
    const size_t at = text::FindNoCase(comment, u"KVX SETUP V");
    if (at == text::npos) continue;
    // 11 skips "KVX SETUP V". "x KVX SETUP V8.2 beta" gives "8.2". A match in Comments2 overrides
    // one in Comments.
    const auto rest = comment.substr(at + 11);
    s.BuilderVersion = rest.substr(0, rest.find(u' '));
  }
}

}  // namespace kvx::startup
