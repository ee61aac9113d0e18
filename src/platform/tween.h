// Tweens: an object's position carried to a target over a duration with an easing, then a
// callback. Each belongs to its object and ends with it, or with the scene.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace rs {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

// The share of the way covered at `t` (0 to 1) of the duration.
float eased(Ease ease, float t);

// Where an object stands: an interface object's pivot on its canvas (canvas units, x right, y up,
// z 0), any other object's world position.
Vec3 placeOf(const Object& object);
void setPlaceOf(Object& object, Vec3 place);

class Tweens {
public:
    using Done = std::function<void()>;

    // Carries `target` from where it stands now to `to` over `seconds` of game time. `done` runs
    // once it has arrived; never if the object is removed first or the scene changes.
    void moveTo(Object& target, Vec3 to, double seconds, Ease ease, Done done = {});
    // Advances every tween by the frame's duration; those that arrive call back, in the order
    // they were started. Tweens started by a callback begin moving in the next frame.
    void step(double deltaTime);
    // Ends every tween without calling back (the scene is changing).
    void clear() {
        moves_.clear();
        ++clears_;
    }
    std::size_t running() const { return moves_.size(); }
    // Tweens still moving this object.
    std::size_t runningOn(const Object& target) const;

private:
    struct Move {
        Ref<Object> target;
        Vec3 from, to;
        double seconds = 0, elapsed = 0;
        Ease ease = Ease::Linear;
        Done done;
    };
    std::vector<Move> moves_;
    unsigned long long clears_ = 0;
};

}  // namespace rs
