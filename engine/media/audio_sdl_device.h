// The audio device of a real machine, on SDL_mixer. Run headless with
// SDL_AUDIODRIVER=dummy.
#pragma once

#include <memory>

#include "engine/media/audio_device.h"

namespace engine {

// Opens the mixer (44.1 kHz stereo, 16 channels). Null, with a log line, when
// no audio output can be opened; the caller then keeps the silent device.
std::unique_ptr<AudioDevice> makeSdlAudioDevice();

}  // namespace engine
