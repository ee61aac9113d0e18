// Drives a button's animator from the pointer: normal, highlighted under the pointer, pressed.
#pragma once

#include <string>

#include "platform/component.h"

namespace rs {

class Animator;

class ButtonAnimator : public ComponentOf<ButtonAnimator> {
public:
    static constexpr std::string_view kTypeName = "ButtonAnimator";

    void start() override;
    void pointerEnter() override;
    void pointerLeave() override;
    void press() override;
    void release() override;
    void click() override;

private:
    // Only the newest state's trigger stays set, so a stale one never fires later.
    void show(const std::string& trigger);

    Ref<Animator> animator_;
};

}  // namespace rs
