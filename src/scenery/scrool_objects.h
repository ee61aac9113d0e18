// An interface panel that slides up a fixed step per 60 fps frame (the same time at any frame
// rate) until its bottom offset reaches its place. A panel of the run waits until the lost run is
// being left.
#pragma once

#include "platform/component.h"

namespace rs {

class RectTransform;

class ScroolObjects : public ComponentOf<ScroolObjects> {
public:
    static constexpr std::string_view kTypeName = "ScroolObjects";

    float speed = 5;         // interface units per frame at 60 fps
    float checkPos = 0;      // the bottom offset at which the panel stops
    bool panelGame = false;  // moves only once the lost run is being left

    void start() override;
    void update() override;
    // At its place: the bottom offset, rounded, is checkPos.
    bool arrived() const;
    void fields(FieldVisitor& v) override;

private:
    Ref<RectTransform> rec;
};

}  // namespace rs
