// A set of paths compared the way Windows compares file names: surrounding
// blanks ignored, without regard to case (text::ToUpper). Lookups are hashed,
// so checking every installed file against a long list stays linear.
#pragma once

#include <unordered_set>
#include <vector>

#include "core/text.h"

namespace kvx {

class PathSet {
 public:
  PathSet() = default;
  explicit PathSet(const std::vector<text::Text>& paths);

  void Add(text::TextView path);
  bool Contains(text::TextView path) const;
  bool empty() const { return folded_.empty(); }

 private:
  static text::Text Folded(text::TextView path);

  std::unordered_set<text::Text> folded_;
};

}  // namespace kvx
