// The OK of the depot's first-visit hint: it closes the hint for good, and the store remembers.
#pragma once

#include "menu/controller_buttons.h"

namespace rs {

class ButtonOkDepotHint : public ControllerButtonsOf<ButtonOkDepotHint> {
public:
    static constexpr std::string_view kTypeName = "ButtonOkDepotHint";
    static constexpr std::string_view kSeen = "Seen";

    Ref<Object> Hint;  // the hint over the whole depot, taking every tap while it shows

    // A player who has closed it once never sees it again; any other stored value shows it.
    void awake() override;
    void click() override;
    void fields(FieldVisitor& v) override;
};

}  // namespace rs
