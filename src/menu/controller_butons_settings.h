// The settings panel's buttons: their press feedback, and the privacy policy link.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"

namespace rs {

class Image;
class RectTransform;

class ControllerButonsSettings : public ComponentOf<ControllerButonsSettings> {
public:
    static constexpr std::string_view kTypeName = "ControllerButonsSettings";
    // The panel's buttons are drawn raised: pressed, the children sit a little above the
    // centre; released, higher still.
    static constexpr int kPressedShift = 3;
    static constexpr int kReleasedShift = 10;

    std::string InputButton;    // empty: the press keeps the look
    std::string DefaultButton;  // empty: the release keeps the look
    Ref<Object> Sound;          // press sound template
    std::vector<Ref<RectTransform>> childrenButton;
    Ref<Image> image;
    // Opens the privacy policy page; the scene wires it to the platform.
    std::function<void()> openPolicy;

    void start() override;
    void press() override;
    void click() override;
    void release() override;
    void fields(FieldVisitor& v) override;

    void animationButton(int num);
};

}  // namespace rs
