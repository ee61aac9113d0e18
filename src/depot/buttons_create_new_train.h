// A button that swaps its picture for a label while the pointer is over it.
#pragma once

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class ButtonsCreateNewTrain : public ComponentOf<ButtonsCreateNewTrain> {
public:
    static constexpr std::string_view kTypeName = "ButtonsCreateNewTrain";

    Ref<Object> image_icon_train;
    Ref<Object> text_train;
    Color material_1{1, 1, 1, 1};
    Color material_2{1, 1, 1, 1};

    void pointerEnter() override;
    void pointerLeave() override;
    void fields(FieldVisitor& v) override;
};

}  // namespace rs
