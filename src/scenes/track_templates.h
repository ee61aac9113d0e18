// The track's pieces: map block and platform templates, and the run scene's track builder.
#pragma once

#include <vector>

#include "platform/ref.h"

namespace rs {

class Engine;
class Object;
class Scene;

struct TrackTemplates {
    std::vector<Ref<Object>> blocks;
    // From the largest stopping zone to the smallest, as the difficulty ramp walks them.
    std::vector<Ref<Object>> platforms;
};

// Builds the templates on first use; later calls return the ones already in the library.
TrackTemplates buildTrackTemplates(Engine& engine);

// Puts the track builder ("Create Map", laying pieces under `mapMove`) and the clean-up volume
// behind the camera ("Destroy all objects") into the scene.
void addTrack(Engine& engine, Scene& scene, Object& mapMove);

}  // namespace rs
