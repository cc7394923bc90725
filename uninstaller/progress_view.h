// The window an interactive removal shows while it works. The run (the
// controller) decides what it says and when it moves; a view only shows it.
// Automatic runs have none.
#pragma once

#include <cstddef>

#include "core/text.h"

namespace kvx::uninstaller {

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void Open(text::TextView caption, text::TextView message, size_t steps) = 0;
  // One step done; lets the window repaint.
  virtual void Advance() = 0;
  virtual void Close() = 0;
};

}  // namespace kvx::uninstaller
