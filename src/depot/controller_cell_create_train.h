// One tile of the depot: empty, locked, or holding an owned copy of a locomotive or wagon.
#pragma once

#include <string>
#include <vector>

#include "depot/controller_all_cells_create_train.h"
#include "platform/component.h"

namespace rs {

class CellReadyTrain;
class ErrorsAllScene;
class Image;
class RectTransform;
class ScrollingCreateTrain;
class Text;

class ControllerCellCreateTrain : public ComponentOf<ControllerCellCreateTrain> {
public:
    static constexpr std::string_view kTypeName = "ControllerCellCreateTrain";
    using Cell = ControllerAllCellsCreateTrain::Cell;

    static constexpr float kPressedSize = 0.95f;
    static constexpr Vec2 kSelectedPosition{0, -200};
    static constexpr float kSelectedSize = 2.3f;
    static constexpr float kIconLift = 40;

    float speed = 10;
    Ref<Object> parent_Content;  // the home's parent: the grid's content or a ready slot
    Ref<Object> parent_Zone;     // the middle zone, parent of the selected cell
    Ref<Text> textRemained;
    Ref<Image> imageIcon;
    Ref<Object> ExitZone;
    bool moveCellinMid = false;
    Ref<CellReadyTrain> CellReadyTrainScript;  // the ready slot that is the home, if any
    Ref<Object> SoundInput;
    Ref<Object> SoundReturn;
    bool cellNotUse = false;  // the home is a ready slot
    Cell CellLW;
    Cell::Colors colors = Cell::Colors::No;
    std::vector<Cell::ColorButton> allColors;
    Cell::Ability ability = Cell::Ability::No;
    Cell::CargoPassenger CP = Cell::CargoPassenger::Cargo;
    Cell::LocomotiveWagon LW = Cell::LocomotiveWagon::Wagon;
    bool lockCell = false;
    Ref<CellReadyTrain> CellReady;  // the ready slot the cell stands in, set by the slot

    // Properties.
    const std::string& ID() const { return Id; }
    void setID(std::string id) { Id = std::move(id); }
    bool acCell() const { return activeCell; }
    void setAcCell(bool filled) { activeCell = filled; }
    Vec3 ReturnPoint() const { return {returnPoint.x, returnPoint.y, 0}; }
    void setReturnPoint(Vec3 point) { returnPoint = {point.x, point.y}; }
    void setBackgroundCellSprite(DepotSprite sprite) { BackgroundCell = std::move(sprite); }
    void setIconLWSprite(DepotSprite sprite) { IconLW = std::move(sprite); }
    const std::string& AbilityDescription() const { return abilityDescription_; }
    void setAbilityDescription(std::string text) { abilityDescription_ = std::move(text); }

    void ChangeSprites();
    void CheckColor(const Cell::ColorButton& color);
    // A new home: a place under `newParent`; in a ready slot, its middle column.
    void ChangePosA(Vec2 newPos, Object* newParent, CellReadyTrain* cellReadyTrain);
    void LockCell(const DepotSprite& lock);

    void awake() override;
    void start() override;
    void update() override;
    void press() override;
    void release() override;
    void click() override;
    void fields(FieldVisitor& v) override;

private:
    void place();
    void keepTapsToTheSelection();
    void label();
    void select();
    void exchange();
    bool fits(const ControllerCellCreateTrain& other) const;
    Vec3 worldPosition() const;

    Ref<RectTransform> rectTransform;
    Ref<Image> imageBackGround;
    Vec2 returnPoint;
    Vec3 startSize{1, 1, 1};
    Ref<ScrollingCreateTrain> scrollingCreateTrainScript;
    Ref<ControllerAllCellsCreateTrain> ControllerAllCellsCreateTrainScript;
    Ref<ErrorsAllScene> ErrorsAllSceneScript;
    bool activeCell = false;
    DepotSprite BackgroundCell;
    DepotSprite IconLW;
    std::string Id;
    std::string abilityDescription_;
};

}  // namespace rs
