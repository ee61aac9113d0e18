// The train's two check points: each knows whether it stands inside a platform's stopping zone.
#pragma once

#include "platform/component.h"

namespace rs {

class ControllerPlatform;

// The check point that also asks for the next platform when it reaches a stopping zone.
class Check_1 : public ComponentOf<Check_1> {
public:
    static constexpr std::string_view kTypeName = "Check_1";
    bool check_1 = false;

    void start() override;
    void triggerEnter(BoxCollider& other) override;
    void triggerLeave(BoxCollider& other) override;
    void fields(FieldVisitor& v) override;

private:
    Ref<ControllerPlatform> ControllerPlatformScript;
    bool createStationOne = false;
};

// The check point whose leaving a stopping zone settles that platform.
class Check_2 : public ComponentOf<Check_2> {
public:
    static constexpr std::string_view kTypeName = "Check_2";
    bool check_2 = false;
    // The run has just been continued: the next platform left behind costs nothing.
    static inline bool continuation_game = false;

    void start() override;
    void triggerEnter(BoxCollider& other) override;
    void triggerLeave(BoxCollider& other) override;
    void fields(FieldVisitor& v) override;

private:
    Ref<ControllerPlatform> ControllerPlatformScript;
};

// The name of every platform's stopping zone.
inline constexpr std::string_view kStoppingZoneName = "Platform Check Train";
// The name of the child of a check point that shows the player where it is; shown only in a run.
inline constexpr std::string_view kCheckMarkerName = "Check Marker";

}  // namespace rs
