// The colour and ability pickers of a cell: shown only while the cell is selected.
#include "depot/function_management.h"

#include "core/player_state.h"
#include "depot/controller_cell_create_train.h"
#include "depot/select_color_lw.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

namespace {
// Connects a cell to the controls shown under it. start() hands each colour button its catalogue
// colour and fills in the ability text if the model's stored braking level is high enough;
// update() then shows or hides the controls as the cell's moveCellinMid changes. Without a parent
// cell both do nothing.
constexpr int kAbilityOpensAbove = 2;  // the braking level beyond which the ability works
}

void FunctionManagement::start() {
    ControllerCellCreateTrain* cell = object().getComponentInParent<ControllerCellCreateTrain>();
    ControllerCellCreateTrainScript = cell;
    if (!cell) return;
    if (cell->colors == ControllerCellCreateTrain::Cell::Colors::Yes) {
        for (std::size_t i = 0; i < cell->allColors.size() && i < colorsObjs.size(); ++i) {
            Object* button = colorsObjs[i].get();
            auto* select = button ? button->getComponent<SelectColorLW>() : nullptr;
            if (!select) continue;
            const auto& color = cell->allColors[i];
            // SelectColorLW::awake() reads the colour and the default sprite, so they are filled
            // in before the button is activated.
            select->Sound = Sound;
            select->colorButton = color;
            select->spriteDefault = color.SpriteDefault;
            select->spriteInput = color.SpriteInput;
            button->setActive(true);
        }
    }
    // The model comes from the catalogue entry, so a model without colours finds its level too.
    const std::string& model = cell->CellLW.modelId;
    // Without an ID or a model there is no level to look up, and the ability text stays as it was.
    if (cell->ID().empty() || model.empty()) return;
    int level = readStoredInt(engine().store(), brakingLevelKey(model), 0, kMaxBrakingLevel,
                              engine().log());
    // Level 2 still leaves the text alone and level 3 fills it in. The level is read only here, so
    // a later change does not reach this object through update().
    if (level > kAbilityOpensAbove) {
        engine().log().info(model + " способность открыта");
        if (Text* text = AbilityText.get()) text->text = cell->AbilityDescription();
    }
}

void FunctionManagement::update() {
    ControllerCellCreateTrain* cell = ControllerCellCreateTrainScript.get();
    if (!cell) return;
    bool selected = cell->moveCellinMid;
    bool coloured = cell->colors == ControllerCellCreateTrain::Cell::Colors::Yes;
    // The shorter list sets the limit: buttons beyond the cell's colours are not touched.
    for (std::size_t i = 0; i < cell->allColors.size() && i < colorsObjs.size(); ++i)
        if (Object* button = colorsObjs[i].get()) button->setActive(coloured && selected);
    bool hasAbility = cell->ability == ControllerCellCreateTrain::Cell::Ability::Yes;
    for (Ref<Object>& o : abilities)
        if (o) o->setActive(hasAbility && selected);
}

void FunctionManagement::fields(FieldVisitor& v) {
    v.field("colorsObjs", colorsObjs);
    v.field("abilities", abilities);
    v.field("Sound", Sound);
    v.field("AbilityText", AbilityText);
    v.field("ControllerCellCreateTrainScript", ControllerCellCreateTrainScript);
}

}  // namespace rs
