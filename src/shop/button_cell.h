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
class Text;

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
    // While the depot has no room for another model, the button rests in the locked look with
    // this caption, and the cell's description says where room comes from: `NoRoomHint` while
    // a station upgrade still brings more cells, `FullDepotHint` once the depot is at its
    // largest.
    Ref<Text> Caption;
    std::string NoRoomCaption = "NO ROOM";
    std::string NoRoomHint;
    std::string FullDepotHint;

    void start() override;
    void update() override;
    void press() override;
    void click() override;
    void release() override;
    void fields(FieldVisitor& v) override;

    // The cell is open to the player but the depot holds no other model.
    bool noRoom() const;

private:
    bool locked() const;
    bool looksLocked() const { return locked() || showsNoRoom_; }
    void showRoom(bool none);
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
    bool showsNoRoom_ = false;
    std::string caption_, description_;  // as the cell shows them with room in the depot
};

}  // namespace rs
