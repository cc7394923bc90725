// <INSTALL>: the files to install, one item per "<TO>" line.
#include "definition/item_parser.h"
#include "core/path_parts.h"

namespace kvx::definition {
namespace {

using stmt::Line;

// Cuts everything from marker on off target; the text after the marker, when
// asked for, goes to rest.
bool CutMarker(text::Text& target, text::TextView marker, text::Text* rest = nullptr) {
  const size_t at = text::FindNoCase(target, marker);
  if (at == text::npos) return false;
  if (rest) *rest = text::Trim(text::TextView(target).substr(at + marker.size()));
  target.erase(at);
  return true;
}

// Markers are cut in a fixed order, so one standing after an earlier-cut
// marker is lost with it.
text::Text CutTargetMarkers(text::Text& target, InstallItem& item) {
  text::Text flags;
  if (CutMarker(target, u"<NOREG>")) item.RegisterMode = 1;
  if (CutMarker(target, u"<REG32>")) item.RegisterMode = 2;
  if (CutMarker(target, u"<REG64>")) item.RegisterMode = 3;
  if (CutMarker(target, u"<NOUPGRADE>")) item.UpgradeMode = 1;
  CutMarker(target, u"<FLAGS>", &flags);
  target = text::Trim(target);
  return flags;
}

void AddAttribute(InstallItem& item, int16_t bit) {
  item.Attributes = static_cast<int16_t>((item.Attributes == -1 ? 0 : item.Attributes) + bit);
}

// Flags are compared whole, so a blank next to a comma spoils the flag.
void ApplyFlag(text::TextView flag, InstallItem& item) {
  const text::Text f = text::ToLower(flag);
  if (f == u"overwrite") item.Overwrite = 1;
  else if (f == u"errorignore") item.ErrorMode = 0;
  else if (f == u"registernone") item.RegisterMode = 1;
  else if (f == u"register32") item.RegisterMode = 2;
  else if (f == u"register64") item.RegisterMode = 3;
  else if (f == u"register") item.RegisterMode = 4;
  else if (f == u"noupgrade") item.UpgradeMode = 1;
  else if (f == u"attribreadonly") AddAttribute(item, 1);
  else if (f == u"attribhidden") AddAttribute(item, 2);
  else if (f == u"attribnormal") item.Attributes = 0;
  else if (f == u"acc32") item.AccessBits = 32;
  else if (f == u"acc64") item.AccessBits = 64;
}

void ApplyFlags(text::TextView list, InstallItem& item) {
  while (!list.empty()) {
    const size_t comma = list.find(u',');
    ApplyFlag(list.substr(0, comma), item);
    if (comma == text::npos) break;
    list.remove_prefix(comma + 1);
  }
}

// A wildcard source into a folder target, or any source into a bare folder
// placeholder, gets the source's file name appended to the target.
text::Text CompleteTarget(text::TextView source_text, text::Text target) {
  text::Text name = text::LastComponentOf(source_text);
  const size_t recursive = text::FindNoCase(name, u"<RECURSIVE>");
  if (recursive != text::npos && recursive > 0) name.erase(recursive);
  const bool bare_placeholder =
      target.find(u'\\') == text::npos && target.find(u'>') != text::npos;
  const bool wildcard_into_folder =
      text::Contains(name, u"*.") && !text::Contains(text::LastComponentOf(target), u"*.");
  if (!bare_placeholder && !wildcard_into_folder) return target;
  if (!text::EndsWith(target, u"\\")) target += u'\\';
  return target + name;
}

text::Text SourcePath(text::TextView folder, text::TextView source_text) {
  if (text::StartsWith(source_text, u"\\")) return text::Text(folder) + text::Text(source_text);
  return text::Text(folder) + u"\\" + text::Text(source_text);
}

struct RunningValues {
  int16_t error_mode = 1;
  int16_t overwrite = 0;
};

InstallItem MakeItem(const Line& line, const RunningValues& running,
                     const InstallSectionOptions& options) {
  const size_t to = line.Find(u"<TO>");
  const text::Text source_text = text::Trim(line.Cut(0, to));
  text::Text target = text::Trim(line.Cut(to + 4));
  InstallItem item;
  item.ErrorMode = running.error_mode;
  item.Overwrite = running.overwrite;
  const text::Text flags = CutTargetMarkers(target, item);
  item.target_path = CompleteTarget(source_text, std::move(target));
  item.source_path = SourcePath(options.source_folder, source_text);
  ApplyFlags(flags, item);
  if (options.no_error_file) item.ErrorMode = 0;
  return item;
}

}  // namespace

std::vector<InstallItem> ParseInstallSection(SectionLines lines,
                                             const InstallSectionOptions& options) {
  const text::Text system_folder = text::ToUpper(options.system_folder);
  std::vector<InstallItem> items;
  RunningValues running;
  for (const auto& raw : lines) {
    const Line line(raw);
    if (auto value = line.ValueOf(u"ERRORGENERATE:")) running.error_mode = stmt::Number16(*value);
    if (auto value = line.ValueOf(u"OVERWRITE:")) running.overwrite = stmt::Number16(*value);
    if (!line.Has(u"<TO>")) continue;
    if (stmt::AimsWildcardAtSystemFolder(line, system_folder)) {
      throw StatementError{kSystemFolderWildcardMessage};
    }
    if (options.reserve_uninstaller && items.empty()) items.emplace_back();
    // The update module is added by the install sequence itself.
    const text::TextView source_upper = text::TextView(line.upper).substr(0, line.Find(u"<TO>"));
    if (text::Contains(source_upper, u"KVXINTERNETUPDATER.EXE")) continue;
    stmt::EnsureRoom(items.size(), kMaxInstallItems);
    items.push_back(MakeItem(line, running, options));
  }
  if (items.empty()) throw StatementError{kMissingValuesMessage};
  return items;
}

}  // namespace kvx::definition
