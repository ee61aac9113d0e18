// The desktop sound device: mixes the synthesized clips on SDL's audio thread.
#pragma once

#include <memory>

#include "platform/audio_backend.h"

namespace rs {

class Log;

// Opens the default output device and synthesizes every clip for it. When there is no device
// (no sound hardware, a CI machine), logs "Audio unavailable: WHY" and returns a SilentAudio.
std::unique_ptr<AudioBackend> openSdlAudio(Log& log);

}  // namespace rs
