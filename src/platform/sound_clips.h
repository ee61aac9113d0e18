// The game's sounds, synthesized in code: names, lengths and the mono samples of every clip.
#pragma once

#include <vector>

#include "platform/audio_backend.h"

namespace rs {

// Mono samples in [-1, 1], clipLength(clip) seconds long at sampleRate. One-shots fade in and out
// so a voice never starts or ends with a click; the running rumble wraps seamlessly for looping.
// The same clip and rate always give the same samples. Empty for ClipId::None or a rate <= 0.
std::vector<float> synthesizeClip(ClipId clip, int sampleRate);

}  // namespace rs
