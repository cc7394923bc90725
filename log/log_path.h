// Joining a folder (with or without its trailing backslash) and a file name.
#pragma once

#include "core/text.h"

namespace kvx::log {

inline text::Text InFolder(text::TextView folder, text::TextView name) {
  text::Text path(folder);
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + text::Text(name);
}

}  // namespace kvx::log
