// Font lookup through GDI's font mapper.
#pragma once

#include "platform/fonts.h"

namespace kvx::win32 {

class Win32Fonts final : public platform::Fonts {
 public:
  text::Text SelectedFace(text::TextView requested) override;
};

}  // namespace kvx::win32
