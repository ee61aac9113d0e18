// The one catalogue of locomotive and wagon models: templates, depot and shop all read it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "run/controller_lw.h"

namespace rs {

enum class AllColors { Red = 0, Blue = 1, Green = 2, Orange = 3, Gray = 4, Yellow = 5 };

inline constexpr std::array<AllColors, 6> kAllColors = {AllColors::Red,   AllColors::Blue,
                                                        AllColors::Green, AllColors::Orange,
                                                        AllColors::Gray,  AllColors::Yellow};

std::string_view colorName(AllColors color);
// The first character of the colour's name: Green and Gray both give 'G'.
char colorLetter(AllColors color);

// What a model carries, for the shop's filters and the trains that pass behind the menu.
enum class Service { Cargo, Passenger };

// How a model is drawn; each shape has its own set of boxes.
enum class Shape {
    SteamLoco,      // boiler, chimney and cab
    DieselHood,     // narrow hood with a cab set back from the front
    ElectricLoco,   // full-width body with a pantograph on the roof
    DieselCabUnit,  // streamlined nose and a raised cab
    Coach,          // passenger coach with a row of windows
    Boxcar,         // closed van with a sliding door
    TankWagon,      // a tank on a short frame
    CoalHopper,     // open hopper heaped with coal
    LogFlat,        // flat car with a stack of logs
};

// One colour a model is offered in, and the body paint it gets in that colour.
struct Livery {
    AllColors color;
    Color body;
};

struct ModelEntry {
    std::string id;           // the model identifier, "LF0"
    std::string productId;    // what the shop sells and the key of the owned count, "LF0B"
    std::string name;         // shown in the depot and the shop
    std::string description;  // the shop's line about it
    LW element = LW::Locomotive;
    Service service = Service::Passenger;
    abilities ability = abilities::No;
    int price = 0;        // the first copy, in coins
    int priceSecond = 0;  // the second copy
    int levelNeeded = 0;  // the player level from which the shop sells it
    float length = 4;     // along the track, buffer to buffer
    Shape shape = Shape::Coach;
    Color plainBody;                // the body paint of a model without colours
    std::vector<Livery> liveries;   // in colour order; empty: the model has no colours
    bool passesBehindMenu = false;  // used by the cargo trains that cross behind the menu

    bool hasColors() const { return !liveries.empty(); }
};

// Every model, locomotives first, in the order the depot and the shop list them.
const std::vector<ModelEntry>& catalogueModels();

// The shop's other offers: coins for watching a video, and the maps the line will run through.
struct CoinOffer {
    std::string id;  // never owned; only tells the offers apart
    std::string name;
    std::string description;
    int coins = 0;
    int levelNeeded = 0;
};
struct MapOffer {
    std::string id;
    std::string name;
    std::string description;
    int price = 0;  // shown, never charged: maps are not sold yet
    int levelNeeded = 0;
    bool owned = false;  // the line runs on it already
};
const std::vector<CoinOffer>& shopCoinOffers();
const std::vector<MapOffer>& shopMaps();

const ModelEntry* findModel(std::string_view modelId);

// A model in one of its colours; `letter` is 0 for a model without colours.
struct ColouredModel {
    const ModelEntry* model = nullptr;
    char letter = 0;
};
std::optional<ColouredModel> findIdColor(std::string_view idColor);

// The identifiers with colour of a model in colour order, one per letter; the model id alone for a
// model without colours.
std::vector<std::string> idColorsOf(const ModelEntry& model);
// Every identifier with colour of every model, in catalogue order.
std::vector<std::string> allIdColors();

// The depot's reading of an identifier with colour: everything but the last character. A model
// without colours loses a digit of its own id this way ("WF0" gives "WF").
std::string modelIdOf(std::string_view idColor);

// The body paint of a model in the colour of `letter` (0 or an unknown letter: the first look).
Color bodyColor(const ModelEntry& model, char letter);

}  // namespace rs
