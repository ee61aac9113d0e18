// Templates of the one-shot sounds: a sound source that plays at once, removed after its clip.
#pragma once

#include "platform/audio_backend.h"

namespace rs {

class Engine;
class Object;

// The template for `clip`, built on first use: "Sound <clip name>".
Object& oneShotSoundTemplate(Engine& engine, ClipId clip, float volume = 1.0f);

}  // namespace rs
