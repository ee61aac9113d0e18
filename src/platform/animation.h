// Animation: named clips of simple keyframes played on an object, and a controller of parameters.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

struct Keyframe {
    float time = 0;
    Vec3 value;  // alpha uses x
};

struct AnimationTrack {
    enum class Property { Position, Scale, Alpha } property = Property::Position;
    std::vector<Keyframe> keys;
    Vec3 sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

class Animation : public ComponentOf<Animation> {
public:
    static constexpr std::string_view kTypeName = "Animation";

    std::vector<AnimationClip> clips;
    std::string playOnStart;

    // Starts the named clip from its beginning; false when there is no such clip.
    bool play(const std::string& name);
    void stop() { playing_.clear(); }
    bool isPlaying() const { return !playing_.empty(); }
    const std::string& current() const { return playing_; }
    const AnimationClip* clip(const std::string& name) const;

    void start() override;
    void update() override;
    void fields(FieldVisitor& v) override;

private:
    void apply(const AnimationClip& clip, float t);
    std::string playing_;
    float elapsed_ = 0;
};

// Bool parameters and triggers; each state names the clip that plays while it is current.
class Animator : public ComponentOf<Animator> {
public:
    static constexpr std::string_view kTypeName = "Animator";

    struct Transition {
        std::string from, to;   // from "" matches any state
        std::string parameter;  // a bool that must be `when`, or a trigger
        bool when = true;
        bool trigger = false;
    };
    std::map<std::string, std::string> stateClips;  // state -> clip on the object's Animation
    std::vector<Transition> transitions;
    std::string state;

    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name) { triggers_[name] = true; }
    void resetTrigger(const std::string& name) { triggers_.erase(name); }

    void start() override;
    void update() override;
    void fields(FieldVisitor& v) override { v.field("state", state); }

private:
    void enter(const std::string& next);
    std::map<std::string, bool> bools_, triggers_;
};

}  // namespace rs
