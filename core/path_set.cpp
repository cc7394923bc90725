#include "core/path_set.h"

namespace kvx {

PathSet::PathSet(const std::vector<text::Text>& paths) {
  folded_.reserve(paths.size());
  for (const text::Text& path : paths) Add(path);
}

void PathSet::Add(text::TextView path) { folded_.insert(Folded(path)); }

bool PathSet::Contains(text::TextView path) const {
  return !folded_.empty() && folded_.count(Folded(path)) != 0;
}

text::Text PathSet::Folded(text::TextView path) { return text::ToUpper(text::Trim(path)); }

}  // namespace kvx
