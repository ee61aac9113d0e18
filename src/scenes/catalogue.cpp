// The models of locomotives and wagons, as the designers tune them.
#include "scenes/catalogue.h"

#include <algorithm>

namespace rs {

namespace {

ModelEntry locomotive(std::string id, std::string name, Service service, abilities ability,
                      float length, Shape shape, std::vector<Livery> liveries) {
    ModelEntry m;
    m.id = std::move(id);
    m.name = std::move(name);
    m.element = LW::Locomotive;
    m.service = service;
    m.ability = ability;
    m.length = length;
    m.shape = shape;
    m.liveries = std::move(liveries);
    if (!m.liveries.empty()) m.plainBody = m.liveries.front().body;
    return m;
}

ModelEntry wagon(std::string id, std::string name, Service service, float length, Shape shape,
                 Color plainBody, std::vector<Livery> liveries = {}) {
    ModelEntry m = locomotive(std::move(id), std::move(name), service, abilities::No, length, shape,
                              std::move(liveries));
    m.element = LW::Wagon;
    if (m.liveries.empty()) m.plainBody = plainBody;
    return m;
}

// What the shop asks for each model, and from which player level. The economy these prices fit,
// as newcomers play it, is measured at the top of progression_data.cpp.
// - The Boxcar is on sale from the start at 250: with the 200 coins of a new save, the first
//   run's pay and the first level's 150 it is bought after the first run.
// - The Workhorse opens at level 2, the end of the first session or so, at 450: the second
//   purchase, before the depot fills (its 6 cells hold the starting three and three more), so
//   that the first new locomotive never waits behind the station's third upgrade.
// - The Tanker (level 4) fills the first depot; the later models open at levels 7, 9 and 12 and
//   cost a few sessions' pay each, so that there is something to save for over many hours.
// - The second copy costs a fifth to a quarter more than the first: the first adds a model to
//   the depot, the second only doubles it.
struct ShopTerms {
    const char* id;
    const char* productId;  // the first-run train's Bluebell is the blue one
    const char* description;
    int price, priceSecond, levelNeeded;
};

constexpr ShopTerms kShopTerms[] = {
    {"LF0", "LF0B", "A little steam engine for passengers.", 0, 400, 0},
    {"LF1", "LF1O", "Diesel. Upgraded, every 3rd stop pays double.", 450, 560, 2},
    {"LF2", "LF2R", "Electric. Upgraded, 6 good stops pay double.", 2000, 2500, 7},
    {"LF3", "LF3B", "Heavy diesel. Upgraded, 6 stops pay double.", 5000, 6000, 12},
    {"WF0", "WF0", "The coach every train starts with.", 0, 150, 0},
    {"WF1", "WF1R", "A closed van for goods of every kind.", 250, 300, 0},
    {"WF2", "WF2G", "Carries oil along the line.", 700, 850, 4},
    {"WF3", "WF3", "Heaped with coal for the engines.", 1200, 1450, 9},
    {"WF4", "WF4", "Logs from the forest to the mills.", 1500, 1800, 9},
};

void applyShopTerms(ModelEntry& model) {
    for (const ShopTerms& t : kShopTerms) {
        if (model.id != t.id) continue;
        model.productId = t.productId;
        model.description = t.description;
        model.price = t.price;
        model.priceSecond = t.priceSecond;
        model.levelNeeded = t.levelNeeded;
        return;
    }
    model.productId = model.id;
}

std::vector<ModelEntry> buildCatalogue() {
    using C = AllColors;
    std::vector<ModelEntry> models;
    // Liveries are listed in colour order, so "the first listed" of Green and Gray is Green.
    // Locomotives are longer than wagons: the run's camera steps back for each one in a train.
    models.push_back(locomotive("LF0", "Bluebell", Service::Passenger, abilities::No, 4.4f,
                                Shape::SteamLoco,
                                {{C::Red, {0.74f, 0.14f, 0.12f, 1}},
                                 {C::Blue, {0.16f, 0.36f, 0.76f, 1}},
                                 {C::Green, {0.12f, 0.46f, 0.24f, 1}}}));
    models.push_back(locomotive("LF1", "Workhorse", Service::Cargo,
                                abilities::Getting_coins_every3_stops, 5.0f, Shape::DieselHood,
                                {{C::Orange, {0.94f, 0.50f, 0.10f, 1}},
                                 {C::Gray, {0.46f, 0.48f, 0.52f, 1}},
                                 {C::Yellow, {0.96f, 0.80f, 0.16f, 1}}}));
    models.back().passesBehindMenu = true;
    // Offers both Green and Gray: they share the letter, so only the green look is ever shown.
    models.push_back(locomotive("LF2", "Swift", Service::Passenger,
                                abilities::Passing_6stops_getting2_times_more, 5.2f,
                                Shape::ElectricLoco,
                                {{C::Red, {0.80f, 0.18f, 0.20f, 1}},
                                 {C::Green, {0.18f, 0.58f, 0.36f, 1}},
                                 {C::Gray, {0.62f, 0.64f, 0.68f, 1}}}));
    models.push_back(locomotive("LF3", "Bulldog", Service::Cargo,
                                abilities::Passing_6stops_getting2_times_more, 4.8f,
                                Shape::DieselCabUnit,
                                {{C::Blue, {0.12f, 0.22f, 0.50f, 1}},
                                 {C::Orange, {0.86f, 0.36f, 0.08f, 1}},
                                 {C::Yellow, {0.92f, 0.72f, 0.10f, 1}}}));
    models.back().passesBehindMenu = true;

    models.push_back(
        wagon("WF0", "Coach", Service::Passenger, 3.8f, Shape::Coach, {0.52f, 0.16f, 0.14f, 1}));
    models.push_back(wagon("WF1", "Boxcar", Service::Cargo, 4.0f, Shape::Boxcar, {},
                           {{C::Red, {0.62f, 0.20f, 0.14f, 1}},
                            {C::Orange, {0.80f, 0.44f, 0.16f, 1}},
                            {C::Gray, {0.40f, 0.42f, 0.44f, 1}}}));
    models.back().passesBehindMenu = true;
    models.push_back(
        wagon("WF2", "Tanker", Service::Cargo, 3.6f, Shape::TankWagon, {},
              {{C::Gray, {0.70f, 0.72f, 0.74f, 1}}, {C::Yellow, {0.94f, 0.78f, 0.22f, 1}}}));
    models.back().passesBehindMenu = true;
    models.push_back(wagon("WF3", "Coal Hopper", Service::Cargo, 3.4f, Shape::CoalHopper,
                           {0.30f, 0.31f, 0.34f, 1}));
    models.back().passesBehindMenu = true;
    models.push_back(wagon("WF4", "Timber Flat", Service::Cargo, 4.2f, Shape::LogFlat,
                           {0.44f, 0.30f, 0.20f, 1}));
    models.back().passesBehindMenu = true;
    for (ModelEntry& m : models) applyShopTerms(m);
    return models;
}

}  // namespace

std::string_view colorName(AllColors color) {
    switch (color) {
        case AllColors::Red:
            return "Red";
        case AllColors::Blue:
            return "Blue";
        case AllColors::Green:
            return "Green";
        case AllColors::Orange:
            return "Orange";
        case AllColors::Gray:
            return "Gray";
        case AllColors::Yellow:
            return "Yellow";
    }
    return "";
}

char colorLetter(AllColors color) {
    return colorName(color).front();
}

const std::vector<ModelEntry>& catalogueModels() {
    static const std::vector<ModelEntry> models = buildCatalogue();
    return models;
}

// A video pays about two beginner's runs; the bigger offer opens at level 5, when runs pay more.
const std::vector<CoinOffer>& shopCoinOffers() {
    static const std::vector<CoinOffer> offers = {
        {"Coins40", "Handful of coins", "Watch a short video for 40 coins.", 40, 0},
        {"Coins100", "Bag of coins", "Watch a short video for 100 coins.", 100, 4},
    };
    return offers;
}

// Only the meadow line runs today; the others are shown with their future price and level.
const std::vector<MapOffer>& shopMaps() {
    static const std::vector<MapOffer> maps = {
        {"MapMeadow", "Meadow Line", "Fields, woods and little stations.", 0, 0, true},
        {"MapMountain", "Mountain Pass", "Tunnels and viaducts. Coming soon.", 3000, 8, false},
    };
    return maps;
}

const ModelEntry* findModel(std::string_view modelId) {
    const auto& models = catalogueModels();
    auto it = std::find_if(models.begin(), models.end(),
                           [&](const ModelEntry& m) { return m.id == modelId; });
    return it == models.end() ? nullptr : &*it;
}

namespace {

bool offersLetter(const ModelEntry& model, char letter) {
    return std::any_of(model.liveries.begin(), model.liveries.end(),
                       [&](const Livery& l) { return colorLetter(l.color) == letter; });
}

}  // namespace

std::optional<ColouredModel> findIdColor(std::string_view idColor) {
    for (const ModelEntry& model : catalogueModels()) {
        if (!model.hasColors()) {
            if (idColor == model.id) return ColouredModel{&model, 0};
            continue;
        }
        if (idColor.size() == model.id.size() + 1 && idColor.starts_with(model.id) &&
            offersLetter(model, idColor.back()))
            return ColouredModel{&model, idColor.back()};
    }
    return std::nullopt;
}

std::vector<std::string> idColorsOf(const ModelEntry& model) {
    if (!model.hasColors()) return {model.id};
    std::vector<std::string> ids;
    for (AllColors color : kAllColors) {
        bool offered = std::any_of(model.liveries.begin(), model.liveries.end(),
                                   [&](const Livery& l) { return l.color == color; });
        std::string id = model.id + colorLetter(color);
        if (offered && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> allIdColors() {
    std::vector<std::string> ids;
    for (const ModelEntry& model : catalogueModels())
        for (std::string& id : idColorsOf(model)) ids.push_back(std::move(id));
    return ids;
}

std::string modelIdOf(std::string_view idColor) {
    if (idColor.empty()) return {};
    return std::string(idColor.substr(0, idColor.size() - 1));
}

Color bodyColor(const ModelEntry& model, char letter) {
    for (const Livery& l : model.liveries)
        if (colorLetter(l.color) == letter) return l.body;
    return model.plainBody;
}

}  // namespace rs
