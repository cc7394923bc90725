// Font lookup: which face the system's font mapper picks for a requested name.
#pragma once

#include "core/text.h"

namespace kvx::platform {

class Fonts {
 public:
  virtual ~Fonts() = default;
  // Creates a font with the requested face name and reads back the face the
  // system actually chose (GetTextFaceW); a missing font comes back as the
  // substitute the mapper picked.
  virtual text::Text SelectedFace(text::TextView requested) = 0;
};

}  // namespace kvx::platform
