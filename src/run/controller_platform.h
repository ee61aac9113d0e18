// Judges each stop by the train's two check points and pays for good ones.
#pragma once

#include "platform/component.h"

namespace rs {

class ControllerPlatform : public ComponentOf<ControllerPlatform> {
public:
    static constexpr std::string_view kTypeName = "ControllerPlatform";

    // Called once each time the map has come to rest.
    void check();
};

}  // namespace rs
