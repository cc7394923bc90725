// Sound playing through winmm.dll, loaded from the system folder on first use.
#pragma once

#include "platform/media.h"

namespace kvx::win32 {

class Win32Media final : public platform::Media {
 public:
  bool PlayWave(text::TextView path, bool loop) override;
  void StopWave() override;
  // The media player control is not hosted by this engine: always false, so
  // MP3 files play through the media control interface.
  bool PlayWithMediaPlayer(text::TextView path, bool loop) override;
  void StopMediaPlayer() override {}
  uint32_t MciCommand(text::TextView command) override;
};

}  // namespace kvx::win32
