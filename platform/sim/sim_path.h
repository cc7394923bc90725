// Path parsing of the simulated file system: Win32 path forms resolved to a
// root plus components, the way the Win32 layer turns them into NT paths.
#pragma once

#include <cstddef>
#include <vector>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::sim {

using text::Text;
using text::TextView;

struct SimPath {
  Text root_key;      // upper-case: "C:" or "\\SERVER\SHARE"
  Text root_display;  // as written by the caller
  std::vector<Text> parts;
  bool long_form = false;  // came with the "\\?\" prefix

  Text Key() const;         // upper-case full path, the lookup key
  Text Display() const;     // full path as the caller wrote it
  Text KeyUpTo(size_t count) const;  // key of the first `count` components
  Text ParentKey() const { return KeyUpTo(parts.empty() ? 0 : parts.size() - 1); }
};

struct PathLimits {
  size_t max_length = 260;        // MAX_PATH: the full path must be shorter
  platform::WinError too_long = platform::win_error::kPathNotFound;
  bool wildcard_last = false;  // '*' and '?' allowed in the last component
};

// Resolves `raw` against the current directory (given as a resolved path).
platform::WinError ResolvePath(TextView raw, const SimPath& current, const PathLimits& limits,
                               SimPath& out);

// FindFirstFileW matching of one name against a pattern with '*' and '?',
// case-insensitive; "*.*" matches every name and "x.*" also matches "x".
bool MatchesWildcard(TextView pattern, TextView name);
bool HasWildcard(TextView s);

}  // namespace kvx::sim
