/*
 * Finds audio.wav or audio.mp3 in the setup folder, plays it through the platform media object and
 * records in the settings which player was used, so StopAudio can stop it the same way.
 * PrepareStartupAudio either starts the sound at once when the welcome splash shows or sets
 * AudioPending; StartMarkedAudio clears that mark before starting, so this path starts the sound
 * at most once. A missing media object, a missing file or a failed short-path lookup leaves Setup
 * silent without any error.
 */
#include "startup/startup_audio.h"

#include <optional>

namespace kvx::startup {
namespace {

using Player = SetupSettings::SoundPlayer;

struct SoundFile {
  text::Text path;  // short (8.3) form
  bool wave = false;
};

// Removes one backslash only, so "C:\Setup\" becomes "C:\Setup" and each file name below gets
// exactly one separator.
text::Text WithoutOneTrailingBackslash(text::TextView folder) {
  if (!folder.empty() && folder.back() == u'\\') folder.remove_suffix(1);
  return text::Text(folder);
}

// The short form keeps blanks out of the media control's command line.
std::optional<SoundFile> FindSoundFile(EngineContext& context) {
  const auto folder = WithoutOneTrailingBackslash(context.settings.SetupFolder);
  const auto wave = folder + u"\\audio.wav";
  const auto mp3 = folder + u"\\audio.mp3";
  SoundFile found;
  found.wave = context.files.FileExistsU(wave);
  if (!found.wave && !context.files.FileExistsU(mp3)) return std::nullopt;
  text::Text short_path;
  if (context.platform.files.GetShortPathName(found.wave ? wave : mp3, short_path) != 0) {
    return std::nullopt;
  }
  // Keeps only the text before the first NUL character; a result without one is kept whole.
  found.path = short_path.substr(0, short_path.find(u'\0'));
  return found;
}

// Windows 7 with data-execution prevention for every program (policy 1 or
// 3) plays MP3 files through the media player control.
bool PrefersMediaPlayer(const EngineContext& context) {
  const auto& system = context.system;
  const int policy = context.settings.DepPolicy;
  return system.OsMajor == 6 && system.OsMinor == 1 && (policy == 1 || policy == 3);
}

Player PlayMp3(EngineContext& context, platform::Media& media, const text::Text& path) {
  const bool loop = context.settings.AUDIOLOOP;
  if (PrefersMediaPlayer(context) && media.PlayWithMediaPlayer(path, loop)) {
    return Player::kMediaPlayer;
  }
  // Every other case, including a media player that fails to start, falls back to the media
  // control; the command's result is not checked, so kMediaControl is recorded either way.
  media.MciCommand(u"play " + path + (loop ? u" REPEAT" : u""));
  return Player::kMediaControl;
}

}  // namespace

void PrepareStartupAudio(EngineContext& context) {
  auto& s = context.settings;
  if (!s.AUDIOPLAY || s.RunMode != RunMode::kInteractive) return;
  if (s.SHOWWELCOME) {
    StartAudio(context);
  } else {
    s.AudioPending = true;
  }
}

void StartMarkedAudio(EngineContext& context) {
  if (!context.settings.AudioPending) return;
  context.settings.AudioPending = false;
  StartAudio(context);
}

void StartAudio(EngineContext& context) {
  platform::Media* media = context.platform.media;
  if (!media) return;
  const auto sound = FindSoundFile(context);
  if (!sound) return;
  auto& s = context.settings;
  if (sound->wave) {
    media->PlayWave(sound->path, s.AUDIOLOOP);
    s.AudioPlayer = Player::kWave;
  } else {
    s.AudioPlayer = PlayMp3(context, *media, sound->path);
  }
  s.AudioStarted = true;
}

void StopAudio(EngineContext& context) {
  auto& s = context.settings;
  platform::Media* media = context.platform.media;
  // The player is read and reset before the null check, so a second call stops nothing.
  const Player player = s.AudioPlayer;
  s.AudioPlayer = Player::kNone;
  if (!media) return;
  switch (player) {
    case Player::kWave: media->StopWave(); break;
    case Player::kMediaPlayer: media->StopMediaPlayer(); break;
    case Player::kMediaControl: media->MciCommand(u"close all"); break;
    case Player::kNone: break;
  }
}

}  // namespace kvx::startup
