// Sound playing for the start-up audio: wave files through the system's sound
// player, MP3 files through the media player control or the media control
// interface. Every call is best effort.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace kvx::platform {

class Media {
 public:
  virtual ~Media() = default;
  // PlaySoundW with a file name: asynchronous, not waiting for a busy device,
  // never the default sound in its place; repeated while `loop`. False when
  // the sound could not be started.
  virtual bool PlayWave(text::TextView path, bool loop) = 0;
  // PlaySoundW without a sound: stops the wave that plays.
  virtual void StopWave() = 0;
  // A hidden media player control playing the file, repeated while `loop`.
  // False when the control is not available; callers then use MciCommand.
  virtual bool PlayWithMediaPlayer(text::TextView path, bool loop) = 0;
  virtual void StopMediaPlayer() = 0;
  // mciSendStringW; the MCI error code (0 success).
  virtual uint32_t MciCommand(text::TextView command) = 0;
};

}  // namespace kvx::platform
