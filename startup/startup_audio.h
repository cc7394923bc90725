// The sound a distribution may play while Setup starts: "audio.wav" or
// "audio.mp3" in the setup folder. Every audio error is ignored.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

// First stage: interactive runs with AUDIOPLAY: start the sound now when the
// splash will show, else mark it to start once the second stage has run.
void PrepareStartupAudio(EngineContext& context);

// Second stage: starts a sound the first stage marked.
void StartMarkedAudio(EngineContext& context);

// Plays the setup folder's sound file, the wave file when both exist.
void StartAudio(EngineContext& context);

// Stops the sound the way it was started; nothing when none was chosen.
void StopAudio(EngineContext& context);

}  // namespace kvx::startup
