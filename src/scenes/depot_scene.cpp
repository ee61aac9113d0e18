// "Create Train", the depot: the train being composed in three ready slots at the top, every
// owned copy as a cell in the scrolling grid below, and a middle zone where a selected cell
// grows and shows its colours and ability.
#include "core/game_manager.h"
#include "depot/button_ok_depot_hint.h"
#include "depot/buttons_create_new_train.h"
#include "depot/cell_ready_train.h"
#include "depot/check_input_exit.h"
#include "depot/controler_buttons_in_android.h"
#include "depot/controller_all_cells_create_train.h"
#include "depot/controller_cell_create_train.h"
#include "depot/controller_save_create_train.h"
#include "depot/function_management.h"
#include "depot/scrolling_create_train.h"
#include "depot/select_color_lw.h"
#include "platform/engine.h"
#include "scenes/back_frame.h"
#include "scenes/depot_catalogue.h"
#include "scenes/error_text.h"
#include "scenes/game.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "scenes/sound_templates.h"
#include "ui/panel_pop_in.h"

namespace rs {

namespace {

using namespace kit;
using Kind = CellReadyTrain::Kind;

constexpr Color kTrainPanel{0.17f, 0.22f, 0.34f, 1};
constexpr Color kSlot{0.26f, 0.33f, 0.48f, 1};
constexpr Color kHint{0.75f, 0.8f, 0.9f, 1};
constexpr Color kShade{0.04f, 0.05f, 0.09f, 0.72f};
constexpr Color kAbility{1.0f, 0.84f, 0.2f, 1};
constexpr Color kBack{0.85f, 0.3f, 0.25f, 1};
constexpr Color kBackHover{0.95f, 0.45f, 0.38f, 1};
constexpr Color kHintCard{0.1f, 0.13f, 0.22f, 0.97f};
constexpr Color kHintOk{0.3f, 0.75f, 0.35f, 1};

// The layout, in canvas units of the 1080 x 1920 phone screen.
constexpr float kTrainPanelHeight = 420;  // below the banner: the three ready slots
// Cells and ready slots share this size. With the steps below it leaves gaps of 30 units both
// ways: 350 - 320 across and 330 - 300 down.
constexpr Vec2 kCellSize{320, 300};
constexpr float kColumnStep = 350, kRowStep = 330, kFirstRowY = -175;
constexpr int kColumns = 3;
constexpr int kCellCount = 15;  // the largest depot; "NumberCells" says how many are usable
// Fifteen cells in three columns make five rows. The last row's centre is at -175 - 4 * 330 =
// -1495 and its lower edge at -1645, so 1660 leaves 15 units under it. More cells or a larger row
// step need a taller content.
constexpr float kContentHeight = 1660;
// Moved up by 380, the content has 1660 - 380 = 1280 units left below the view's top edge. The
// value therefore depends on the content's height and on how much the banner and the train panel
// take, and has to change along with them.
constexpr float kLowestSnap = 380;     // the content's y that shows the foot of the list
constexpr Vec2 kMiddleZoneAt{0, -80};  // from the screen's centre; the cell stands 200 below
// The number of colour buttons built under each cell. The offsets in functions() are centred for
// exactly three, so changing this means changing them too.
constexpr int kMostColours = 3;

struct SlotRow {
    const char* name;
    const char* hint;
    Kind first, second;
};
// Slot 1 takes only locomotives; slots 2 and 3 take wagons, and locomotives too.
constexpr SlotRow kSlots[] = {
    {"Locomotive", "LOCO-\nMOTIVE", Kind::Locomotive, Kind::Locomotive},
    {"Wagon_1", "WAGON OR\nLOCO-\nMOTIVE", Kind::Wagon, Kind::Locomotive},
    {"Wagon_2", "WAGON OR\nLOCO-\nMOTIVE", Kind::Wagon, Kind::Locomotive},
};

// What the builders below pass to one another. The pointers own nothing and start null, and each
// builder fills in what later ones use: trainPanel() dereferences exitZone, and depotCell()
// dereferences content.
struct DepotParts {
    Object* content = nullptr;
    Object* exitZone = nullptr;
    Object* middleZone = nullptr;
    std::vector<CellReadyTrain*> slots;
};

// Builds the scrolling area and an empty content in it, and leaves the content in parts for
// depotCell() to fill. The snapping script gets its link to the cells' controller only in
// catalogue(), since that controller does not exist yet.
Object& gridView(Object& ui, DepotParts& parts) {
    float top = kBannerHeight + kTrainPanelHeight;
    Object& view = ui.createChild("Scroll View");
    // The view fills the canvas except for a strip at the top as high as the banner and the train
    // panel together.
    view.addComponent<RectTransform>().stretch({0, 0}, {0, -top});
    view.addComponent<Image>().color = {1, 1, 1, 0.02f};  // a drag may start between cells
    auto& list = view.addComponent<ScrollView>();
    list.horizontal = false;
    list.vertical = true;
    Object& content = view.createChild("Content");
    auto& rect = content.addComponent<RectTransform>();
    // Anchor and pivot are both at the top centre, so y = 0 shows the first row and a larger y
    // moves the content up. The snap positions below rely on this.
    rect.place({0.5f, 1}, {0, 0}, {1080, kContentHeight}, {0.5f, 1});
    list.content = rect;
    auto& snap = content.addComponent<ScrollingCreateTrain>();
    snap.snapSpeed = 10;
    snap.scrollRect = list;
    snap.pansPos = {{0, 0}, {0, kLowestSnap}};
    parts.content = &content;
    return view;
}

Object& exitZone(Engine& engine, Object& ui) {
    Object& zone = image(ui, "Exit Zone", {0.5f, 0.5f}, {0, 0}, {1080, 1920}, kShade, "");
    // Stretching replaces the fixed 1080 x 1920 size, so the shade also covers a canvas of other
    // proportions.
    zone.getComponent<RectTransform>()->stretch();
    zone.addComponent<CheckInputExit>().SoundReturn = oneShotSoundTemplate(engine, ClipId::Click);
    // It starts inactive: an active zone would lie over the grid from the moment the scene opens.
    zone.setActive(false);
    return zone;
}

void trainPanel(Engine& engine, Object& ui, DepotParts& parts) {
    Object& panel = image(ui, "Train Panel", {0.5f, 1}, {0, -kBannerHeight - kTrainPanelHeight / 2},
                          {1080, kTrainPanelHeight}, kTrainPanel, "");
    // It takes the taps on its area, so nothing of the grid passing under it can be tapped.
    noTaps(text(panel, "Text Train", "YOUR TRAIN", {0.5f, 1}, {0, -42}, {1000, 70}, kSmallestText,
                kHint));
    for (int i = 0; i < 3; ++i) {
        const SlotRow& row = kSlots[i];
        float x = (static_cast<float>(i) - 1) * kColumnStep;
        Object& slot = image(panel, row.name, {0.5f, 0.5f}, {x, -30}, kCellSize, kSlot, "panel");
        Object& hint = text(slot, "Text Accessibility", row.hint, {0.5f, 0.5f}, {0, 0}, {300, 200},
                            kSmallestText, kHint);
        auto& ready = slot.addComponent<CellReadyTrain>();
        ready.LocomotiveWagon = {row.first, row.second};
        ready.TextAccessibility = hint;
        ready.num = i;
        ready.CheckInputExitScript = parts.exitZone->getComponent<CheckInputExit>();
        ready.Sound = pressSound(engine);
        parts.slots.push_back(&ready);
    }
}

// The pickers under a cell: its colour buttons and its ability, shown while it is selected.
void functions(Engine& engine, Object& cell) {
    Object& panel = cell.createChild("Functions");
    panel.addComponent<RectTransform>().stretch();
    auto& manage = panel.addComponent<FunctionManagement>();
    manage.Sound = oneShotSoundTemplate(engine, ClipId::Click);
    for (int i = 0; i < kMostColours; ++i) {
        float x = (static_cast<float>(i) - 1) * 72;
        Object& b = image(panel, "Button Color", {0.5f, 0.5f}, {x, -188}, {58, 58}, palette::kWhite,
                          "circle");
        b.addComponent<SelectColorLW>();
        b.setActive(false);
        manage.colorsObjs.push_back(b);
    }
    // Read on the selected cell, which has grown to kSelectedSize.
    Object& ability =
        text(panel, "Text Ability", "ABILITY OPENS AT BRAKING LEVEL 3", {0.5f, 0.5f}, {0, -252},
             {330, 60}, kSmallestText / ControllerCellCreateTrain::kSelectedSize, kAbility);
    ability.setActive(false);
    manage.AbilityText = ability.getComponent<Text>();
    manage.abilities.push_back(ability);
}

// Cells fill the grid row by row from the left. Index 4, for example, is row 1, column 1, which
// gives x = 0 and y = -175 - 330 = -505, measured from the top centre of the content.
ControllerCellCreateTrain& depotCell(Engine& engine, const DepotParts& parts, int index) {
    int row = index / kColumns, column = index % kColumns;
    Vec2 at{(static_cast<float>(column) - 1) * kColumnStep,
            kFirstRowY - static_cast<float>(row) * kRowStep};
    Object& cell =
        image(*parts.content, "Cell", {0.5f, 1}, at, kCellSize, depot_look::kEmptyCell, "panel");
    Object& icon =
        noTaps(image(cell, "Icon", {0.5f, 0.5f}, {0, 0}, kCellSize, palette::kWhite, ""));
    // The anchors replace the fixed size set above: with zero offsets the icon spans 6% to 94% of
    // the cell's width and 20% to 94% of its height. It follows the cell when that changes size,
    // and the lowest fifth stays free for the label.
    auto* iconRect = icon.getComponent<RectTransform>();
    iconRect->anchorMin = {0.06f, 0.2f};
    iconRect->anchorMax = {0.94f, 0.94f};
    iconRect->offsetMin = iconRect->offsetMax = {0, 0};
    icon.setActive(false);
    Object& label = text(cell, "Text", "", {0.5f, 0}, {0, 34}, {300, 56}, 30, palette::kInk);
    label.setActive(false);
    auto& c = cell.addComponent<ControllerCellCreateTrain>();
    c.speed = 10;
    c.parent_Content = parts.content;
    c.parent_Zone = parts.middleZone;
    c.textRemained = label.getComponent<Text>();
    c.imageIcon = icon.getComponent<Image>();
    c.ExitZone = parts.exitZone;
    functions(engine, cell);
    return c;
}

// Joins the finished parts: the controller gets the cells, the models and the slots, and the slots
// and the scrolling script get the controller. It has to run after all of them are built.
void catalogue(Engine& engine, Scene& scene, const DepotParts& parts,
               const std::vector<ControllerCellCreateTrain*>& cells) {
    auto& all = scene.create("Controller All Cells").addComponent<ControllerAllCellsCreateTrain>();
    for (ControllerCellCreateTrain* c : cells) {
        all.cellScript.emplace_back(c);
        // Every cell starts out in the unused list, in the same order as cellScript.
        all.cellsNoUseCreateTrain.emplace_back(&c->object());
    }
    all.IDLocomotives = depotEntries(LW::Locomotive);
    all.IDWagons = depotEntries(LW::Wagon);
    all.Default = tintedSprite("panel", depot_look::kEmptyCell);
    all.LockSprite = tintedSprite("lock", depot_look::kLock);
    for (CellReadyTrain* slot : parts.slots) {
        all.CellReadyTrainsScripts.emplace_back(slot);
        slot->ControllerAllCellsCreateTrainScript = all;
        slot->Parent = parts.middleZone;
    }
    all.SoundInput = oneShotSoundTemplate(engine, ClipId::Click);
    all.SoundLock = oneShotSoundTemplate(engine, ClipId::Error);
    all.SoundReturn = oneShotSoundTemplate(engine, ClipId::Click);
    parts.content->getComponent<ScrollingCreateTrain>()->ControllerAllCellsCreateTrainScript = all;

    auto& save =
        scene.create("Controller Save Create Train").addComponent<ControllerSaveCreateTrain>();
    // The slots are handed over in the order of kSlots, the locomotive slot first.
    for (CellReadyTrain* slot : parts.slots) save.CellReadyTrainsScripts.emplace_back(slot);
}

// The way back to the menu: an arrow that shows "MENU" while the pointer is on it.
void backButton(Engine& engine, Object& ui) {
    Object& back = image(ui, "Button Back", {0, 1}, {110, -110}, {150, 150}, kBack, "round");
    // The arrow covers much of the button, so it must let taps through to it.
    Object& arrow = noTaps(
        image(back, "Icon", {0.5f, 0.5f}, {0, 0}, {110, 110}, palette::kWhite, "arrow-left"));
    Object& caption =
        text(back, "Text", "MENU", {0.5f, 0.5f}, {0, 0}, {150, 150}, 40, palette::kWhite);
    caption.setActive(false);
    auto& leave = back.addComponent<Controler_Buttons_In_Android>();
    leave.Sound = pressSound(engine);
    leave.button = Controler_Buttons_In_Android::button_androidB::buttonScene;
    leave.select_scene = Controler_Buttons_In_Android::scene_in::menu;
    leave.SaveButton = true;
    auto& hover = back.addComponent<ButtonsCreateNewTrain>();
    hover.image_icon_train = arrow;
    hover.text_train = caption;
    // The same colour the button is built with, so it looks right before any pointer reaches it.
    hover.material_1 = kBack;
    hover.material_2 = kBackHover;
}

// What the depot does, on the first visit: over everything under the banner, taking every tap
// there until its OK. The way back above it still works.
void firstVisitHint(Engine& engine, Object& ui) {
    static constexpr const char* kHow =
        "Tap a locomotive or wagon below to pick it up. Then tap an empty place of the train to "
        "put it there (the first place takes only a locomotive), tap a car of the train to swap "
        "the two, or tap anywhere else to put it back.\n\n"
        "The coloured dots under a car you picked up repaint it.\n\n"
        "The padlocked cells open at station step 3, in the menu's Upgrades.\n\n"
        "The train is saved when you leave, if all three places are filled.";
    Object& hint = image(ui, "Depot Hint", {0.5f, 0.5f}, {0, 0}, {1080, 1920}, kShade, "");
    hint.getComponent<RectTransform>()->stretch({0, 0}, {0, -kBannerHeight});
    Object& card = image(hint, "Card", {0.5f, 0.5f}, {0, 0}, {1000, 1660}, kHintCard, "panel");
    card.addComponent<PanelPopIn>();
    noTaps(text(card, "Text Title", "Your depot", {0.5f, 1}, {0, -90}, {900, 110}, 76,
                palette::kGold));
    noTaps(text(card, "Text Hint", kHow, {0.5f, 0.5f}, {0, 40}, {900, 1230}, kSmallestText,
                palette::kWhite, TextAlign::MiddleLeft));
    Object& b =
        button(card, "Button Ok (Depot Hint)", "OK", {0.5f, 0}, {0, 120}, {420, 150}, kHintOk, 70);
    auto& ok = b.addComponent<ButtonOkDepotHint>();
    ok.SoundObj = pressSound(engine);
    ok.DefaultSprite = ok.InputSprite = "round";
    ok.Hint = hint;
}

}  // namespace

void buildDepotScene(Engine& engine, Scene& scene, const GameConfig&) {
    addGameManager(scene);
    Object& cam = camera(scene, {-24, 6, -14}, {10, 0, 0});
    addFade(cam);
    Object& ui = canvas(scene, "Canvas");
    noTaps(image(ui, "Backdrop", {0.5f, 0.5f}, {0, 0}, {1080, 1920}, palette::kBackdrop, ""))
        .getComponent<RectTransform>()
        ->stretch();

    // Created in this order, so that later parts take the taps where they overlap: the grid,
    // the exit zone over it, the train panel with its slots, the selected cell, then the cells.
    DepotParts parts;
    gridView(ui, parts);
    parts.exitZone = &exitZone(engine, ui);
    trainPanel(engine, ui, parts);
    Object& zone = ui.createChild("Middle Zone");
    zone.addComponent<RectTransform>().place({0.5f, 0.5f}, kMiddleZoneAt, {0, 0});
    parts.middleZone = &zone;
    std::vector<ControllerCellCreateTrain*> cells;
    for (int i = 0; i < kCellCount; ++i) cells.push_back(&depotCell(engine, parts, i));
    catalogue(engine, scene, parts, cells);

    firstVisitHint(engine, ui);
    noTaps(image(ui, "Banner", {0.5f, 1}, {0, -kBannerHeight / 2}, {1080, kBannerHeight},
                 palette::kBanner, ""));
    noTaps(text(ui, "Title", "Depot", {0.5f, 1}, {0, -110}, {700, 160}, 90, palette::kWhite));
    backButton(engine, ui);
    addErrorText(engine, scene);
}

}  // namespace rs
