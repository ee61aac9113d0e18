// Button states from pointer moments.
#include "menu/button_animator.h"

#include <array>

#include "platform/animation.h"
#include "platform/object.h"

namespace rs {

namespace {

const std::array<std::string, 3> kStateTriggers = {"Normal", "Highlighted", "Pressed"};

}  // namespace

void ButtonAnimator::start() {
    animator_ = object().getComponent<Animator>();
}

void ButtonAnimator::pointerEnter() {
    show("Highlighted");
}

void ButtonAnimator::pointerLeave() {
    show("Normal");
}

void ButtonAnimator::press() {
    show("Pressed");
}

// A release still over the button is followed by its click in the same input pass, before the
// animator reads its triggers: the click's state is the one that stays.
void ButtonAnimator::release() {
    show("Normal");
}

void ButtonAnimator::click() {
    show("Highlighted");
}

void ButtonAnimator::show(const std::string& trigger) {
    Animator* animator = animator_.get();
    if (!animator) return;
    for (const std::string& other : kStateTriggers)
        if (other != trigger) animator->resetTrigger(other);
    animator->setTrigger(trigger);
}

}  // namespace rs
