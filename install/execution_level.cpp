#include "install/execution_level.h"

#include <array>

#include "core/errors.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr int kManifestResourceType = 24;  // RT_MANIFEST
constexpr int kApplicationManifest = 1;
constexpr size_t kMaxManifestSize = 100000;

struct Level {
  TextView upper;
  TextView name;
};
constexpr std::array<Level, 3> kLevels = {{{u"ASINVOKER", u"asInvoker"},
                                           {u"HIGHESTAVAILABLE", u"highestAvailable"},
                                           {u"REQUIREADMINISTRATOR", u"requireAdministrator"}}};

// The level named inside the requestedExecutionLevel element: the first in
// the table's order, or with later_wins the last.
Text FindLevel(EngineContext& context, TextView manifest, bool later_wins) {
  const Text upper = context.platform.system.UpperCase(manifest);
  const size_t element = upper.find(u"REQUESTEDEXECUTIONLEVEL");
  if (element == text::npos) return {};
  const size_t element_end = upper.find(u'>', element);
  if (element_end == text::npos) return {};
  Text found;
  for (const Level& level : kLevels) {
    const size_t at = upper.find(level.upper, element);
    if (at == text::npos || at >= element_end) continue;
    found = Text(level.name);
    if (!later_wins) break;
  }
  return found;
}

Text ExternalManifest(EngineContext& context, TextView path) {
  const Text manifest = Text(path) + u".manifest";
  if (!context.files.FileExistsU(manifest)) return {};
  try {
    return context.files.GetContents(manifest);
  } catch (const FileError&) {
    return {};
  }
}

Text EmbeddedManifest(EngineContext& context, TextView path) {
  std::vector<uint8_t> bytes;
  if (context.platform.system.LoadModuleResource(path, kManifestResourceType,
                                                 kApplicationManifest, bytes) != 0 ||
      bytes.empty() || bytes.size() > kMaxManifestSize)
    return {};
  return fileio::BytesToText(bytes, fileio::kDetect, nullptr, context.platform.system);
}

// OPENPROGRAM: up to and including the extension of its program; of
// ".EXE", ".COM", ".BAT", ".PIF" the last found in that order decides.
Text ProgramPart(EngineContext& context, const Text& command) {
  const Text upper = context.platform.system.UpperCase(command);
  Text part = command;
  for (TextView extension : {u".EXE", u".COM", u".BAT", u".PIF"}) {
    const size_t at = upper.find(extension);
    if (at != text::npos) part = command.substr(0, at + extension.size());
  }
  if (!part.empty() && part[0] == u'"') part.erase(0, 1);
  return part;
}

}  // namespace

Text GetRequestedExecutionLevel(EngineContext& context, TextView path) {
  Text level = FindLevel(context, ExternalManifest(context, path), false);
  if (level.empty()) level = FindLevel(context, EmbeddedManifest(context, path), true);
  return level;
}

void DetectOpenProgramLevel(EngineContext& context) {
  auto& settings = context.settings;
  if (settings.OPENPROGRAM.empty()) return;
  settings.OpenProgramLevel =
      GetRequestedExecutionLevel(context, ProgramPart(context, settings.OPENPROGRAM));
  if (text::EqualsNoCase(settings.OpenProgramLevel, u"requireAdministrator") ||
      text::EqualsNoCase(settings.OpenProgramLevel, u"highestAvailable")) {
    settings.ElevatedAdminOverride = true;
  }
}

}  // namespace kvx::install
