// Tweens: eased moves of objects, stepped once a frame by the engine.
#include "platform/tween.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/ui.h"

namespace rs {

// Clamps t to 0..1 first, so a late frame cannot run past the curve's end. OutBack is the one
// curve that goes above 1 on the way.
float eased(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5, where both give 0.5.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutBack: {
            // Overshoots a little, then settles.
            constexpr float c = 1.70158f;
            float u = t - 1;
            // At t = 0.5, u is -0.5 and the result about 1.088, already beyond the target.
            return 1 + (c + 1) * u * u * u + c * u * u;
        }
    }
    return t;
}

Vec3 placeOf(const Object& object) {
    auto* rect = object.getComponent<RectTransform>();
    if (!rect) return object.transform().position();
    UiRect r = rect->canvasRect();
    Vec2 size = r.size();
    return {r.min.x + size.x * rect->pivot.x, r.min.y + size.y * rect->pivot.y, 0};
}

void setPlaceOf(Object& object, Vec3 place) {
    auto* rect = object.getComponent<RectTransform>();
    if (!rect) return object.transform().setPosition(place);
    // Shifts the anchored position by the distance still missing, so anchors and pivot need no
    // solving here; place.z is ignored for a rect.
    Vec3 now = placeOf(object);
    rect->setAnchoredPosition(rect->anchoredPosition() + Vec2{place.x - now.x, place.y - now.y});
}

// The start is read now, not at the first step. Tweens already running on the target stay, and the
// one added last has the final say each step.
void Tweens::moveTo(Object& target, Vec3 to, double seconds, Ease ease, Done done) {
    moves_.push_back(
        {&target, placeOf(target), to, std::max(0.0, seconds), 0, ease, std::move(done)});
}

std::size_t Tweens::runningOn(const Object& target) const {
    return static_cast<std::size_t>(std::count_if(
        moves_.begin(), moves_.end(), [&](const Move& m) { return m.target.get() == &target; }));
}

void Tweens::step(double deltaTime) {
    // Callbacks may start tweens or clear them all, so arrivals are taken out before any runs.
    std::vector<Done> arrived;
    std::vector<Move> still;
    still.reserve(moves_.size());
    for (Move& m : moves_) {
        Object* target = m.target.get();
        // A tween whose target is gone is dropped without calling its done.
        if (!target || target->pendingRemoval()) continue;
        m.elapsed += deltaTime;
        // Zero seconds counts as over at once, which also keeps the division below from dividing
        // by zero.
        bool over = m.elapsed >= m.seconds - 1e-9;
        float t = over ? 1.0f : static_cast<float>(m.elapsed / m.seconds);
        setPlaceOf(*target, over ? m.to : m.from + (m.to - m.from) * eased(m.ease, t));
        if (over) {
            if (m.done) arrived.push_back(std::move(m.done));
        } else {
            still.push_back(std::move(m));
        }
    }
    // Must come before the callbacks: tweens they start are added to moves_ and would be
    // overwritten otherwise.
    moves_ = std::move(still);
    // A callback that changes the scene ends the others' objects with it.
    unsigned long long clears = clears_;
    for (Done& done : arrived) {
        if (clears_ != clears) break;
        done();
    }
}

}  // namespace rs
