// Depot entries from the catalogue: one a model, one colour button per colour letter.
#include "scenes/depot_catalogue.h"

#include <algorithm>

#include "scenes/catalogue.h"
#include "scenes/model_pictures.h"

namespace rs {

namespace {

using Cell = ControllerAllCellsCreateTrain::Cell;

// A cell's background: the body paint, much lightened, so the picture stands out on it.
Color cellTint(Color body) {
    constexpr float kLighten = 0.6f;
    return {body.r + (1 - body.r) * kLighten, body.g + (1 - body.g) * kLighten,
            body.b + (1 - body.b) * kLighten, 1};
}

// Drawn only once a cell shows it.
DepotSprite pictureOf(const std::string& idColor) {
    DepotSprite look;
    look.pictureName = modelPictureName(idColor);
    return look;
}

// Green and Gray share the letter "G": an identifier cannot tell them apart, and the run paints
// "G" in whichever of them the model lists first. So a model offering both gets one button, in
// the colour the letter really gives, and every button shows what the train will look like.
std::vector<Cell::ColorButton> colorButtons(const ModelEntry& model) {
    std::vector<Cell::ColorButton> buttons;
    std::string letters;
    for (const Livery& livery : model.liveries) {
        char letter = colorLetter(livery.color);
        if (letters.find(letter) != std::string::npos) continue;
        letters += letter;
        Cell::ColorButton b;
        b.allColors = static_cast<Cell::AllColors>(static_cast<int>(livery.color));
        b.BackgroundCell = tintedSprite("panel", cellTint(livery.body));
        b.ColorSpriteLW = pictureOf(model.id + letter);
        b.SpriteDefault = tintedSprite("circle", livery.body);
        b.SpriteInput = tintedSprite("ring", livery.body);
        buttons.push_back(std::move(b));
    }
    return buttons;
}

Cell entryOf(const ModelEntry& model) {
    Cell c;
    c.Name = model.name;
    std::vector<std::string> ids = idColorsOf(model);
    bool keyIsColour = std::find(ids.begin(), ids.end(), model.productId) != ids.end();
    std::string shown = keyIsColour ? model.productId : ids.front();
    auto coloured = findIdColor(shown);
    c.BackGroundSprite =
        tintedSprite("panel", cellTint(bodyColor(model, coloured ? coloured->letter : 0)));
    c.IconWL = pictureOf(shown);
    c.colors = model.hasColors() ? Cell::Colors::Yes : Cell::Colors::No;
    if (model.hasColors()) c.ButtonsColors = colorButtons(model);
    c.locomotiveWagon = model.element == LW::Locomotive ? Cell::LocomotiveWagon::Locomotive
                                                        : Cell::LocomotiveWagon::Wagon;
    c.CP = model.service == Service::Cargo ? Cell::CargoPassenger::Cargo
                                           : Cell::CargoPassenger::Passenger;
    c.ability = model.ability == abilities::No ? Cell::Ability::No : Cell::Ability::Yes;
    c.AbilityDescription = abilityDescription(model.ability);
    c.Id = model.productId.empty() ? model.id : model.productId;
    if (model.hasColors()) c.allID = ids;
    c.modelId = model.id;
    return c;
}

}  // namespace

const char* abilityDescription(abilities ability) {
    switch (ability) {
        case abilities::Getting_coins_every3_stops:
            return "EVERY 3RD STOP PAYS DOUBLE COINS";
        case abilities::Passing_6stops_getting2_times_more:
            return "6 GOOD STOPS IN A ROW: DOUBLE COINS";
        case abilities::No:
            return "";
    }
    return "";
}

std::vector<Cell> depotEntries(LW kind) {
    std::vector<Cell> entries;
    for (const ModelEntry& model : catalogueModels())
        if (model.element == kind) entries.push_back(entryOf(model));
    return entries;
}

}  // namespace rs
