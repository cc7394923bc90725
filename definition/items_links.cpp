// <LINKS>: shortcuts, one per line with "<LOCATION>" and, after it, "<NAME>".
#include <algorithm>
#include <initializer_list>

#include "definition/item_parser.h"

namespace kvx::definition {
namespace {

using stmt::Line;

// Position of the nearest of markers that stands after `from`; npos when none.
size_t NearestAfter(const Line& line, size_t from, std::initializer_list<text::TextView> markers) {
  size_t nearest = text::npos;
  for (const auto marker : markers) nearest = std::min(nearest, line.Find(marker, from));
  return nearest;
}

// Text after marker up to the next "<" (or the end), trimmed; nothing when absent.
std::optional<text::Text> ShortValue(const Line& line, text::TextView marker) {
  const size_t at = line.Find(marker);
  if (at == text::npos) return std::nullopt;
  const size_t from = at + marker.size();
  return text::Trim(line.Cut(from, line.Find(u"<", from)));
}

void ReadArguments(const Line& line, LinkItem& link) {
  const size_t at = line.Find(u"<ARGUMENTS>");
  if (at == text::npos) return;
  const size_t from = at + 11;
  link.arguments =
      text::Trim(line.Cut(from, NearestAfter(line, from, {u"<NOUAC>", u"<ICON>", u"<WINDOWSTATE>"})));
}

void ReadIcon(const Line& line, LinkItem& link) {
  const size_t at = line.Find(u"<ICON>");
  if (at == text::npos) return;
  const size_t from = at + 6;
  // "<NOUAC>" after the icon ends it too, so it never becomes part of a path.
  const text::Text icon =
      text::Trim(line.Cut(from, NearestAfter(line, from, {u"<WINDOWSTATE>", u"<NOUAC>"})));
  const size_t comma = icon.find(u',');
  if (comma == text::npos) {
    link.icon_file = icon;
    return;
  }
  link.icon_file = text::Trim(text::TextView(icon).substr(0, comma));
  const text::TextView index = text::TextView(icon).substr(comma + 1);
  link.icon_index = text::Trim(index.substr(0, index.find(u'<')));
}

void ReadWindowState(const Line& line, LinkItem& link) {
  const auto state = ShortValue(line, u"<WINDOWSTATE>");
  if (!state || state->empty()) return;
  const text::Text word = text::ToUpper(text::TextView(*state).substr(0, 3));
  if (word == u"MAX") link.window_state = u"3";
  else if (word == u"MIN") link.window_state = u"7";
  else if (word == u"NOR") link.window_state = u"5";
}

std::optional<LinkItem> LinkFromLine(text::TextView raw) {
  const Line line(raw);
  const size_t location = line.Find(u"<LOCATION>");
  if (location == text::npos) return std::nullopt;
  const size_t name = line.Find(u"<NAME>", location);
  if (name == text::npos) return std::nullopt;
  LinkItem link;
  link.target = text::Trim(line.Cut(0, location));
  link.location = text::Trim(line.Cut(location + 10, name));
  link.name = text::Trim(line.Cut(name + 6, line.Find(u"<", name + 6)));
  const text::Text target_upper = text::ToUpper(link.target);
  if (!text::StartsWith(target_upper, u"HTTP") && !text::StartsWith(target_upper, u"WWW.")) {
    link.icon_file = link.target;
    link.icon_index = u"0";
  }
  link.no_uac = line.Has(u"<NOUAC>");
  ReadArguments(line, link);
  ReadIcon(line, link);
  ReadWindowState(line, link);
  return link;
}

}  // namespace

std::vector<LinkItem> ParseLinksSection(SectionLines lines) {
  std::vector<LinkItem> links;
  for (const auto& raw : lines) {
    auto link = LinkFromLine(raw);
    if (!link) continue;
    stmt::EnsureRoom(links.size(), kMaxLinkItems);
    links.push_back(std::move(*link));
  }
  return links;
}

}  // namespace kvx::definition
