// The difficulty ramp: every fifth point a smaller platform, a higher speed and a shorter braking
// step.
#pragma once

#include "platform/component.h"

namespace rs {

class ControllerScore_Top;
class CreateMap;
class ControllerPlatform;
class MoveMap;

class ControllerLevel : public ComponentOf<ControllerLevel> {
public:
    static constexpr std::string_view kTypeName = "ControllerLevel";

    Ref<ControllerScore_Top> ControllerScore_Top_Script;
    Ref<CreateMap> CreateMapScript;
    Ref<ControllerPlatform> ControllerPlatformScript;
    Ref<MoveMap> MoveMapScript;

    void start() override;
    // Called on every good stop, after the score has risen and before the pay is computed.
    void CheckComplexity();
    void fields(FieldVisitor& v) override;
};

}  // namespace rs
