// What the upgrades give, shown in the run: the last stop's pay with the station's part of it,
// and the braking step the lead locomotive's upgrades shortened.
#pragma once

#include <string>

#include "platform/component.h"

namespace rs {

class ControllerPlatform;
class MoveMap;
class Text;

class UpgradeGains : public ComponentOf<UpgradeGains> {
public:
    static constexpr std::string_view kTypeName = "UpgradeGains";

    Ref<Text> text;  // set in the scene

    void update() override;
    void fields(FieldVisitor& v) override;

    // The two lines, from the last stop's pay and station part, the braking step now and the
    // lead locomotive's braking level.
    static std::string describe(int pay, int stationPart, float brakingStep, int brakingLevel);

private:
    // What the lines were last written from: they are written again only when one of these
    // changes, or when something else wrote over the text.
    struct Shown {
        int pay = -1, stationPart = -1;
        float brakingStep = -1;
        int brakingLevel = -1;
    };

    Ref<ControllerPlatform> platform_;  // added to the train when the run starts
    Ref<MoveMap> map_;
    Shown shownFrom_;
    std::string shown_;
};

}  // namespace rs
