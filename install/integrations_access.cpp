// The second look for Microsoft Access, for an install whose checker did not
// report the folder: the registered Access application names its version,
// and that version's install root holds MSACCESS.EXE.
#include "install/integrations.h"
#include "install/registry_access.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

// Access 97 to 2003 and 2007 up: Office skipped the number 13.
int AccessMajorVersion(const Text& current_version) {
  const Text upper = text::ToUpper(current_version);
  for (int major = 8; major <= 20; ++major) {
    if (major == 13) continue;
    if (upper == u"ACCESS.APPLICATION." + text::FromInt(major)) return major;
  }
  return 0;
}

// The install root's Path without its final backslash; a path without one
// names no folder. nullopt when nothing was read.
std::optional<Text> ReadInstallRoot(EngineContext& context, int major) {
  const Text key = u"SOFTWARE\\Microsoft\\Office\\" + text::FromInt(major) + u".0\\Access\\InstallRoot";
  RegistryData value;
  if (ReadRegistryValue(context, RegistryRoot::kLocalMachine, key, u"Path", value) != 0) {
    return std::nullopt;
  }
  if (value.kind != RegistryData::Kind::kText || value.text.empty()) return std::nullopt;
  const Text& path = value.text;
  if (!text::EndsWith(path, u"\\")) return Text();
  return path.substr(0, path.size() - 1);
}

Text BitsOf(TextView machine) {
  if (machine == u"x86") return u"32";
  if (machine == u"AMD64" || machine == u"IA64") return u"64";
  return Text();
}

void Detect(EngineContext& context) {
  auto& folders = context.folders;
  context.CurrentRegistryView = platform::RegistryView::k32;
  folders.AccessFolder.clear();
  RegistryData current;
  const bool registered = ReadRegistryValue(context, RegistryRoot::kClassesRoot,
                                            u"Access.Application\\CurVer", u"", current) == 0 &&
                          current.kind == RegistryData::Kind::kText;
  const int major = registered ? AccessMajorVersion(current.text) : 0;
  if (major != 0) {
    auto root = ReadInstallRoot(context, major);
    if (!root && context.system.Is64BitWindows) {
      context.CurrentRegistryView = platform::RegistryView::k64;
      root = ReadInstallRoot(context, major);
    }
    if (root) folders.AccessFolder = *root;
  }
  if (folders.AccessFolder.empty()) {
    folders.AccessFolder = folders.CheckerAccessFolder;
    return;
  }
  const Text program = folders.AccessFolder + u"\\MSACCESS.EXE";
  if (context.files.FileExistsU(program)) {
    folders.AccessBits = BitsOf(context.files.ExeMachineType(program));
  } else {
    folders.AccessFolder.clear();
  }
}

}  // namespace

void DetectAccessFolder(EngineContext& context) {
  try {
    Detect(context);
  } catch (const std::exception&) {
    context.folders.AccessFolder = context.folders.CheckerAccessFolder;
  }
  SetInstallRegistryView(context);
}

}  // namespace kvx::install
