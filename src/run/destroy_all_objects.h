// The clean-up volume behind the camera: track pieces that reach it have left the view for good.
#pragma once

#include "platform/component.h"

namespace rs {

class Destroy_all_objects : public ComponentOf<Destroy_all_objects> {
public:
    static constexpr std::string_view kTypeName = "Destroy_all_objects";

    void triggerEnter(BoxCollider& other) override;
};

}  // namespace rs
