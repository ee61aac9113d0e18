// A depot cell: its home, its size glide, selection into the middle zone and exchange of homes.
#include "depot/controller_cell_create_train.h"

#include <algorithm>

#include "depot/cell_ready_train.h"
#include "depot/check_input_exit.h"
#include "depot/scrolling_create_train.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "ui/errors_all_scene.h"

namespace rs {

// Keeps one tile in step with two pieces of state: its home, held as parent_Content and
// returnPoint, and moveCellinMid, which marks it as selected. Selection and exchange only change
// that state; place() applies it on the next update(), so a new home or a selection shows only
// then. A tap goes through click(), which selects this tile when none is selected, or lets the
// selected one trade homes with it. The static aciveCell is shared by the tiles and limits them to
// one selection at a time.
void ControllerCellCreateTrain::ChangeSprites() {
    if (Image* background = imageBackGround.get()) showSprite(*background, BackgroundCell);
    if (Image* icon = imageIcon.get()) showSprite(*icon, IconLW);
}

void ControllerCellCreateTrain::CheckColor(const Cell::ColorButton& color) {
    BackgroundCell = color.BackgroundCell;
    IconLW = color.ColorSpriteLW;
    ChangeSprites();
}

// Records the home without moving the cell; place() does that on a later update(). A ready slot
// forces x to 0, so {120, 30} is stored as {0, 30}, while a null slot keeps both coordinates.
void ControllerCellCreateTrain::ChangePosA(Vec2 newPos, Object* newParent,
                                           CellReadyTrain* cellReadyTrain) {
    returnPoint = newPos;
    CellReadyTrainScript = cellReadyTrain;
    if (cellReadyTrain) returnPoint = {0, newPos.y};
    parent_Content = newParent;
}

// Draws the lock only: lockCell and IconLW stay as they were, so a later ChangeSprites() shows
// IconLW again.
void ControllerCellCreateTrain::LockCell(const DepotSprite& lock) {
    if (Image* icon = imageIcon.get()) {
        icon->object().setActive(true);
        showSprite(*icon, lock);
    }
}

void ControllerCellCreateTrain::awake() {
    imageBackGround = object().getComponent<Image>();
}

void ControllerCellCreateTrain::start() {
    rectTransform = object().getComponent<RectTransform>();
    scrollingCreateTrainScript = object().getComponentInParent<ScrollingCreateTrain>();
    ControllerAllCellsCreateTrainScript =
        engine().scene().findComponent<ControllerAllCellsCreateTrain>();
    ErrorsAllSceneScript = engine().scene().findComponent<ErrorsAllScene>();
    if (activeCell || lockCell)
        if (Image* icon = imageIcon.get()) icon->object().setActive(true);
    if (activeCell)
        if (Text* label = textRemained.get()) label->object().setActive(true);
    ChangeSprites();
    // A cell already given a ready slot keeps the point ChangePosA() stored; reading the present
    // position would overwrite it.
    if (!CellReadyTrainScript && rectTransform) returnPoint = rectTransform->localPosition();
    startSize = object().transform().localScale();
}

void ControllerCellCreateTrain::update() {
    place();
    Object* home = parent_Content.get();
    // The home is tested, not the present parent: once it is the grid, the slot is forgotten and
    // exchange() no longer treats this cell as a receiver.
    if (home && home->getComponent<ScrollingCreateTrain>()) {
        CellReady = nullptr;
        cellNotUse = false;
    }
    keepTapsToTheSelection();
    label();
}

// The cell stands at its home, or in the middle zone while selected; only its size glides.
void ControllerCellCreateTrain::place() {
    Object* parent = moveCellinMid ? parent_Zone.get() : parent_Content.get();
    if (parent && object().parent() != parent) object().setParent(parent, true);
    if (activeCell && colors == Cell::Colors::Yes)
        if (auto* iconRect =
                imageIcon ? imageIcon->object().getComponent<RectTransform>() : nullptr) {
            // Both offsets get the same value, so the icon shifts without changing size, and
            // returns to 0 once the cell is deselected.
            Vec2 lift{0, moveCellinMid ? kIconLift : 0};
            iconRect->offsetMin = lift;
            iconRect->offsetMax = lift;
        }
    if (RectTransform* rect = rectTransform.get())
        rect->setLocalPosition(moveCellinMid ? kSelectedPosition : returnPoint);
    Vec3 target = moveCellinMid ? Vec3{kSelectedSize, kSelectedSize, startSize.z} : startSize;
    // With speed 10 and a frame of 0.02 s, t is 0.2, so a scale of 1 heading for 2.3 becomes 1.26.
    // The cap at 1 keeps a frame longer than 0.1 s from overshooting.
    float t = std::min(1.0f, speed * static_cast<float>(engine().time().deltaTime));
    Vec3 scale = object().transform().localScale();
    object().transform().setLocalScale(scale + (target - scale) * t);
}

// While a cell is selected only it, the train's cells, the empty slots and the exit zone take
// taps.
void ControllerCellCreateTrain::keepTapsToTheSelection() {
    Image* background = imageBackGround.get();
    if (!background) return;
    // Cells in ready slots are not switched off during a selection, because one of them must still
    // take the tap that starts exchange().
    if (!ControllerAllCellsCreateTrain::aciveCell)
        background->raycastTarget = true;
    else if (!moveCellinMid && !cellNotUse)
        background->raycastTarget = false;
}

// The order of the cases matters, since a selected locomotive may also have activeCell set. A
// selected passenger wagon matches neither of the first two cases and gets a blank label if it is
// active.
void ControllerCellCreateTrain::label() {
    Text* text = textRemained.get();
    if (!text) return;
    if (CP == Cell::CargoPassenger::Cargo && moveCellinMid && LW == Cell::LocomotiveWagon::Wagon) {
        text->object().setActive(true);
        text->text = object().name;
    } else if (moveCellinMid && LW == Cell::LocomotiveWagon::Locomotive) {
        text->object().setActive(false);
    } else if (activeCell) {
        text->object().setActive(true);
        text->text.clear();
    }
}

void ControllerCellCreateTrain::press() {
    if (!moveCellinMid) object().transform().setLocalScale({kPressedSize, kPressedSize, 1});
}

void ControllerCellCreateTrain::release() {
    if (!moveCellinMid) object().transform().setLocalScale({1, 1, 1});
}

Vec3 ControllerCellCreateTrain::worldPosition() const {
    return interfacePosition(object());
}

void ControllerCellCreateTrain::click() {
    if (lockCell) {
        // A locked cell only says why, whatever else it holds.
        if (SoundInput) {
            playOneShot(engine(), SoundInput);
            if (ErrorsAllScene* errors = ErrorsAllSceneScript.get())
                errors->ShowErrorText(worldPosition(), "NEED 3 LEVEL PLATFORMS");
        }
        return;
    }
    // A tap that selects this cell cannot trade it with itself: it enters parent_Zone only when
    // place() next runs, and exchange() also rejects itself as partner.
    select();
    exchange();
}

void ControllerCellCreateTrain::select() {
    bool scrolling = scrollingCreateTrainScript && scrollingCreateTrainScript->IsScrolling();
    // An empty cell, a second selection and a tap while the list is being dragged are ignored.
    if (ControllerAllCellsCreateTrain::aciveCell || !activeCell || scrolling) return;
    playOneShot(engine(), SoundInput);
    moveCellinMid = true;
    ControllerAllCellsCreateTrain::aciveCell = true;
    if (Object* zone = ExitZone.get()) {
        zone->setActive(true);
        if (auto* exit = zone->getComponent<CheckInputExit>()) exit->CellInfo(*this);
    }
}

// Whether the selected `other` may take this train cell's place, and this cell other's.
bool ControllerCellCreateTrain::fits(const ControllerCellCreateTrain& other) const {
    // This cell must stand in a slot that accepts the selected one. A partner from the grid needs
    // no further check, but one from another slot leaves that slot to this cell, so it must accept
    // this cell's kind too.
    CellReadyTrain* mine = CellReady.get();
    if (!mine || !mine->accepts(other.LW)) return false;
    if (!other.cellNotUse) return true;
    CellReadyTrain* theirs = other.CellReady.get();
    return theirs && theirs->accepts(LW);
}

void ControllerCellCreateTrain::exchange() {
    if (!ControllerAllCellsCreateTrain::aciveCell || !cellNotUse) return;
    ControllerCellCreateTrain* other = nullptr;
    if (Object* zone = parent_Zone.get())
        for (Object* child : zone->children())
            if (child->activeSelf() && !child->pendingRemoval())
                if ((other = child->getComponent<ControllerCellCreateTrain>())) break;
    if (!other || other == this || !fits(*other)) return;

    // The partner's home is copied first, because its ChangePosA() call below overwrites all three
    // values before this cell can take them over.
    Vec2 otherPoint = other->returnPoint;
    Ref<Object> otherParent = other->parent_Content;
    Ref<CellReadyTrain> otherSlot = other->CellReadyTrainScript;
    if (ControllerAllCellsCreateTrain* all = ControllerAllCellsCreateTrainScript.get()) {
        auto swapIn = [](std::vector<Ref<Object>>& list, Object* from, Object* to) {
            for (Ref<Object>& entry : list)
                if (entry.get() == from) entry = to;
        };
        // This cell takes the partner's entry in place, so the grid list keeps its order and its
        // length, which ScrollingCreateTrain uses to choose a snap point.
        if (!other->cellNotUse) swapIn(all->cellsNoUseCreateTrain, &other->object(), &object());
        swapIn(all->cellsUseCreateTrain, &object(), &other->object());
    }
    other->ChangePosA(returnPoint, parent_Content.get(), CellReadyTrainScript.get());
    ChangePosA(otherPoint, otherParent.get(), otherSlot.get());
    other->moveCellinMid = false;
    if (Object* zone = ExitZone.get())
        if (auto* exit = zone->getComponent<CheckInputExit>()) exit->exitZone();
    playOneShot(engine(), SoundReturn);
}

void ControllerCellCreateTrain::fields(FieldVisitor& v) {
    v.field("speed", speed);
    v.field("parent_Content", parent_Content);
    v.field("parent_Zone", parent_Zone);
    v.field("textRemained", textRemained);
    v.field("imageIcon", imageIcon);
    v.field("ExitZone", ExitZone);
    v.field("moveCellinMid", moveCellinMid);
    v.field("CellReadyTrainScript", CellReadyTrainScript);
    v.field("SoundInput", SoundInput);
    v.field("SoundReturn", SoundReturn);
    v.field("cellNotUse", cellNotUse);
    v.field("colors", colors);
    v.field("ability", ability);
    v.field("CP", CP);
    v.field("LW", LW);
    v.field("lockCell", lockCell);
    v.field("CellReady", CellReady);
    v.field("Id", Id);
    v.field("activeCell", activeCell);
    Vec3 home = ReturnPoint();
    v.field("returnPoint", home);
    v.field("AbilityDescription", abilityDescription_);
    v.field("rectTransform", rectTransform);
    v.field("imageBackGround", imageBackGround);
}

}  // namespace rs
