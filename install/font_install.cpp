/*
 * Installs a font unless the shell already has a description for it. It adds the font resource,
 * then writes the font's name, with the file name as its value, under the local-machine Fonts key.
 * On 64-bit Windows the 64-bit view is written first. Each write that reads back correctly appends
 * a DELETEVALUE line to UninstallRegistryLines, and RemoveInstalledFontValues reads those lines
 * back to delete each value in the view named by its prefix.
 */
#include "install/font_install.h"

#include "install/registry_access.h"
#include "install/registry_view_scope.h"

namespace kvx::install {
namespace {

constexpr TextView kFontsKey = u"SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\Fonts";
// The font name follows this text in each uninstall line, and RemoveInstalledFontValues cuts the
// name from after it.
constexpr TextView kDeleteFontValue =
    u"DELETEVALUE:HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\Fonts<VALUE>";
constexpr TextView kRegistryWarning =
    u"WARNING: Font could not be added to the HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS "
    u"NT\\CURRENTVERSION\\Fonts registry key. If you are not an Admin user, make sure you have the "
    u"necessary rights to modify this key. Because of this failure, this font may not be "
    u"available after a reboot.";
constexpr RegistryRoot kRoot = RegistryRoot::kLocalMachine;

// The name Windows lists the font under: its description, else the file name
// before its first dot; TrueType files carry the marker the Fonts key uses.
Text FontName(EngineContext& context, TextView path, TextView file_name) {
  Text name;
  if (!context.platform.shell.FontResourceDescription(path, name)) {
    // Without a description, "arial.ttf" becomes "arial (TrueType)".
    name = Text(file_name.substr(0, file_name.find(u'.')));
  }
  if (text::EndsWithNoCase(file_name, u".TTF") && !text::ContainsNoCase(name, u"(TRUETYPE)")) {
    name += u" (TrueType)";
  }
  return name;
}

// True when the value reads back as written.
bool WriteFontValue(EngineContext& context, bool view_64, TextView name, TextView file_name) {
  const RegistryViewScope view(context, view_64);
  // The key is created when missing so that the value write has somewhere to go.
  if (!RegistryKeyExists(context, kRoot, kFontsKey)) CreateRegistryKey(context, kRoot, kFontsKey);
  uint32_t type = platform::reg_type::kSz;
  WriteRegistryValue(context, kRoot, kFontsKey, name, RegistryData::FromText(file_name), type);
  RegistryData stored;
  // Success needs a text value equal to the file name, not just a written value.
  return ReadRegistryValue(context, kRoot, kFontsKey, name, stored) == 0 &&
         stored.kind == RegistryData::Kind::kText && stored.text == file_name;
}

}  // namespace

int InstallFontAdmin(EngineContext& context, TextView path, TextView file_name) {
  Text description;
  if (context.platform.shell.FontResourceDescription(path, description)) {
    return kFontAlreadyInstalled;
  }
  const int added = context.platform.shell.AddFontResource(path);
  const Text name = FontName(context, path, file_name);
  auto& lines = context.records.UninstallRegistryLines;
  const bool windows_64 = context.system.Is64BitWindows;
  // A failed 64-bit write is dropped silently. Only a failed write in the default view logs the
  // warning and returns 0, even though the resource was already added.
  if (windows_64 && WriteFontValue(context, true, name, file_name)) {
    lines.push_back(u"[64BIT]" + Text(kDeleteFontValue) + name);
  }
  if (!WriteFontValue(context, false, name, file_name)) {
    context.log.LogEvent(kRegistryWarning);
    return 0;
  }
  // On 32-bit Windows the line has no prefix, and RemoveInstalledFontValues treats any line
  // without [64BIT] as the default view.
  lines.push_back((windows_64 ? u"[32BIT]" : u"") + Text(kDeleteFontValue) + name);
  return added;
}

void RemoveInstalledFontValues(EngineContext& context) {
  for (const Text& line : context.records.UninstallRegistryLines) {
    const size_t at = text::FindNoCase(line, kDeleteFontValue);
    if (at == text::npos) continue;
    // The view is chosen per line, so each value is deleted in the view where it was written.
    const bool view_64 = text::StartsWithNoCase(line, u"[64BIT]");
    const RegistryViewScope view(context, view_64);
    DeleteRegistryValue(context, kRoot, kFontsKey, TextView(line).substr(at + kDeleteFontValue.size()));
  }
}

}  // namespace kvx::install
