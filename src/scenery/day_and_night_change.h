// The day and night cycle: the sky dome turns with the clock, its texture scrolls, and the sun and
// the lanterns follow the dome's angle.
#pragma once

#include <vector>

#include "platform/component.h"

namespace rs {

class Light;
class Material;

class DayAndNightChange : public ComponentOf<DayAndNightChange> {
public:
    static constexpr std::string_view kTypeName = "DayAndNightChange";
    // The bands by |y| of the dome's turn, y = sin(angle / 2).
    static constexpr float kTwilightFrom = 0.6f;
    static constexpr float kNightFrom = 0.9f;
    // The sun's and the lanterns' targets, and their fixed approach rates (per second).
    static constexpr float kDuskRate = 0.4f;
    static constexpr float kNightSun = 0.4f;
    static constexpr float kLanternsOn = 2.0f;
    static constexpr float kLanternRate = 0.6f;
    // A scene opening mid-cycle replays the lights' way since an earlier noon in steps this long
    // (longer when a slow dome would need more than that many).
    static constexpr double kCatchUpStep = 1.0 / 60;
    static constexpr double kCatchUpMostSteps = 100000;

    float speed_sunset_dawn = 0.5f;  // the sun's approach at full night and full day, per second
    bool OnOffLight = true;          // drive the lanterns at all
    float speedMat = 0.01f;          // texture widths per second
    float speedDome = 2;             // degrees per second
    Ref<Material> materialDay_and_Night;
    Ref<Light> sun;
    std::vector<Ref<Object>> lanterns;  // each carries a Light

    bool Darkens() const { return darkens; }
    // The dome's turn this frame, degrees in [0, 360).
    float domeAngle() const { return domeAngle_; }

    void awake() override;
    void update() override;
    void fields(FieldVisitor& v) override;

private:
    void lanternsTowards(float target, float t);
    // The dome's turn at game time T, degrees in [0, 720).
    double turnAt(double T) const;
    // Turns the dome and scrolls the sky for game time T; returns the y of the dome's rotation.
    float showTurn(double T);
    // The sun, the lanterns and the fall of night follow the band of y over dt seconds.
    void followBand(float y, float dt);
    // Brings the lights to where the cycle, running since the game began, has them at `now`.
    void catchUp(double now);

    bool darkens = false;  // night has fallen
    float domeAngle_ = 0;
};

}  // namespace rs
