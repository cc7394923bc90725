// Sound playing recorded call by call. Like Windows, a sound file that does
// not exist does not play; the media player control can be made unavailable.
#pragma once

#include <vector>

#include "platform/media.h"
#include "platform/sim/sim_file_system.h"

namespace kvx::sim {

class SimMedia : public platform::Media {
 public:
  // One line per call: "PlayWave <path> loop|once", "StopWave",
  // "MediaPlayer <path> loop|once", "StopMediaPlayer", "Mci <command>".
  std::vector<text::Text> calls;
  bool media_player_available = true;

  void AttachFileSystem(SimFileSystem* files) { files_ = files; }

  bool PlayWave(text::TextView path, bool loop) override;
  void StopWave() override;
  bool PlayWithMediaPlayer(text::TextView path, bool loop) override;
  void StopMediaPlayer() override;
  uint32_t MciCommand(text::TextView command) override;

 private:
  bool Exists(text::TextView path) const;

  SimFileSystem* files_ = nullptr;
};

}  // namespace kvx::sim
