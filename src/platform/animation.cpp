// Keyframe playback and the animation controller's transitions.
#include "platform/animation.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

// Animation keeps the name of the playing clip and the time since it began; an empty name means
// stopped. Each update looks the clip up again by name, moves the time on by the frame's delta,
// samples every track at that time and writes the values to the object. Animator sits above it:
// its transitions test bools and triggers, and entering a state plays that state's clip through
// the Animation on the same object.
Vec3 AnimationTrack::sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    // Keys must be in ascending time, as the first key at or after t closes the segment. With keys
    // at 1 and 3, t = 1.5 gives k = 0.25. Two keys at one time make a jump: that instant takes the
    // earlier value, and anything later goes on from the second.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        float span = b.time - a.time;
        float k = span > 0 ? (t - a.time) / span : 1;
        return a.value + (b.value - a.value) * k;
    }
    return keys.back().value;
}

const AnimationClip* Animation::clip(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::play(const std::string& name) {
    const AnimationClip* c = clip(name);
    if (!c) return false;
    playing_ = name;
    elapsed_ = 0;
    // The first pose shows at once instead of waiting for the next update.
    apply(*c, 0);
    return true;
}

void Animation::start() {
    if (!playOnStart.empty()) play(playOnStart);
}

void Animation::update() {
    if (playing_.empty()) return;
    const AnimationClip* c = clip(playing_);
    if (!c) return playing_.clear();
    elapsed_ += static_cast<float>(engine().time().deltaTime);
    float t = elapsed_;
    // Only the local t is wrapped, so 2.5 seconds into a clip of length 1 samples at 0.5. A
    // looping clip of zero length takes the other branch and ends like a one-shot, since the wrap
    // could not finish.
    if (c->loop && c->length > 0) {
        while (t > c->length) t -= c->length;
    } else if (t >= c->length) {
        // A frame usually oversteps the end, so the final pose is set exactly before playback
        // stops.
        apply(*c, c->length);
        playing_.clear();
        return;
    }
    apply(*c, t);
}

void Animation::apply(const AnimationClip& c, float t) {
    for (const AnimationTrack& track : c.tracks) {
        Vec3 v = track.sample(t);
        switch (track.property) {
            case AnimationTrack::Property::Position:
                if (auto* rect = object().getComponent<RectTransform>()) {
                    rect->setAnchoredPosition({v.x, v.y});
                } else {
                    object().transform().setLocalPosition(v);
                }
                break;
            case AnimationTrack::Property::Scale:
                object().transform().setLocalScale(v);
                break;
            case AnimationTrack::Property::Alpha:
                if (auto* image = object().getComponent<Image>()) image->color.a = v.x;
                if (auto* text = object().getComponent<Text>()) text->color.a = v.x;
                break;
        }
    }
}

void Animation::fields(FieldVisitor& v) {
    bool playing = isPlaying();
    v.field("isPlaying", playing);
    v.field("clip", playing_);
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::start() {
    if (!state.empty()) enter(state);
}

void Animator::update() {
    for (const Transition& t : transitions) {
        if (!t.from.empty() && t.from != state) continue;
        // Tested before the trigger is looked at, so a transition into the current state does not
        // use the trigger up.
        if (t.to == state) continue;
        bool fire = false;
        if (t.trigger) {
            auto it = triggers_.find(t.parameter);
            fire = it != triggers_.end();
            if (fire) triggers_.erase(it);
        } else {
            // A bool that was never set reads as false, so a transition with `when` false can fire
            // on it.
            fire = getBool(t.parameter) == t.when;
        }
        if (fire) {
            enter(t.to);
            // List order is priority: the first transition that fires ends the update, so a frame
            // changes state at most once.
            return;
        }
    }
}

void Animator::enter(const std::string& next) {
    state = next;
    auto it = stateClips.find(next);
    // A state without a clip leaves whatever is playing untouched.
    if (it == stateClips.end()) return;
    if (auto* animation = object().getComponent<Animation>()) animation->play(it->second);
}

}  // namespace rs
