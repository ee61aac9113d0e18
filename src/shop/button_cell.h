// A shop cell's buy button: the lock look, press feedback, and handing the product to the buyer.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class CellShop;
class ControllerCells;
class ErrorsAllScene;
class Image;
class ManagingPurchases;
class RectTransform;

class ButtonCell : public ComponentOf<ButtonCell> {
public:
    static constexpr std::string_view kTypeName = "ButtonCell";
    static constexpr int kPressOffset = -15;
    static constexpr int kRestOffset = 0;

    // Set in the cell template.
    Ref<Object> Sound;          // press of an unlocked button
    Ref<Object> SoundLowLevel;  // press of a locked button
    Ref<Object> SoundError;     // a product owned twice, or not in the list
    std::string InputSpriteUnlocked;
    std::string DefaultSpriteUnlocked;
    std::string InputSpriteLocked;
    // The tints that go with the three images.
    Color InputColorUnlocked{1, 1, 1, 1};
    Color DefaultColorUnlocked{1, 1, 1, 1};
    Color InputColorLocked{1, 1, 1, 1};
    std::vector<Ref<RectTransform>> RectTransformImages;  // the two that sink when pressed

    void start() override;
    void press() override;
    void click() override;
    void release() override;
    void fields(FieldVisitor& v) override;

private:
    bool locked() const;
    void show(const std::string& sprite, Color tint);
    void sink(int offset);

    Ref<Image> image;
    Ref<ControllerCells> ControllerCellsScript;
    Ref<ManagingPurchases> ManagingPurchasesScript;
    Ref<CellShop> CellShopScript;
    std::string InputSprite;
    std::string DefaultSprite;
    Color InputColor{1, 1, 1, 1};
    Color DefaultColor{1, 1, 1, 1};
    Ref<ErrorsAllScene> ErrorsAllSceneScript;
};

}  // namespace rs
