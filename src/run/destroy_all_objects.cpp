// Removes the track pieces the train has left behind.
#include "run/destroy_all_objects.h"

#include "platform/collider.h"
#include "platform/object.h"

namespace rs {

void Destroy_all_objects::triggerEnter(BoxCollider& other) {
    // Only a piece's root carries the tag, so the whole piece goes with everything on it.
    if (other.object().tag == "Map_Block") other.object().destroy();
}

}  // namespace rs
