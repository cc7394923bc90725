#include "platform/sim/sim_media.h"

namespace kvx::sim {
namespace {

constexpr uint32_t kMciFileNotFound = 275;  // MCIERR_FILE_NOT_FOUND
constexpr text::TextView kPlay = u"play ";

text::Text Repeat(bool loop) { return loop ? u" loop" : u" once"; }

}  // namespace

bool SimMedia::Exists(text::TextView path) const {
  return files_ && files_->Exists(path);
}

bool SimMedia::PlayWave(text::TextView path, bool loop) {
  calls.push_back(u"PlayWave " + text::Text(path) + Repeat(loop));
  return Exists(path);
}

void SimMedia::StopWave() { calls.push_back(u"StopWave"); }

bool SimMedia::PlayWithMediaPlayer(text::TextView path, bool loop) {
  calls.push_back(u"MediaPlayer " + text::Text(path) + Repeat(loop));
  return media_player_available;
}

void SimMedia::StopMediaPlayer() { calls.push_back(u"StopMediaPlayer"); }

uint32_t SimMedia::MciCommand(text::TextView command) {
  calls.push_back(u"Mci " + text::Text(command));
  if (command.substr(0, kPlay.size()) != kPlay) return 0;
  text::TextView file = command.substr(kPlay.size());
  if (const auto blank = file.find(u' '); blank != text::TextView::npos) {
    file = file.substr(0, blank);
  }
  return Exists(file) ? 0 : kMciFileNotFound;
}

}  // namespace kvx::sim
