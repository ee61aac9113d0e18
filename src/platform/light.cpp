// Lights.
#include "platform/light.h"

#include "platform/object.h"

namespace rs {

// Rotates the unit +z axis; the object's position and scale play no part.
Vec3 Light::direction() const {
    return object().transform().rotation().rotate({0, 0, 1});
}

}  // namespace rs
