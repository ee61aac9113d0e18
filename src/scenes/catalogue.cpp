// The models of locomotives and wagons, as the designers tune them.
#include "scenes/catalogue.h"

#include <algorithm>

namespace rs {

namespace {

ModelEntry locomotive(std::string id, std::string name, Service service, abilities ability,
                      int price, int levelNeeded, float length, Shape shape,
                      std::vector<Livery> liveries) {
    ModelEntry m;
    m.id = std::move(id);
    m.name = std::move(name);
    m.element = LW::Locomotive;
    m.service = service;
    m.ability = ability;
    m.price = price;
    m.levelNeeded = levelNeeded;
    m.length = length;
    m.shape = shape;
    m.liveries = std::move(liveries);
    if (!m.liveries.empty()) m.plainBody = m.liveries.front().body;
    return m;
}

ModelEntry wagon(std::string id, std::string name, Service service, int price, int levelNeeded,
                 float length, Shape shape, Color plainBody, std::vector<Livery> liveries = {}) {
    ModelEntry m = locomotive(std::move(id), std::move(name), service, abilities::No, price,
                              levelNeeded, length, shape, std::move(liveries));
    m.element = LW::Wagon;
    if (m.liveries.empty()) m.plainBody = plainBody;
    return m;
}

std::vector<ModelEntry> buildCatalogue() {
    using C = AllColors;
    std::vector<ModelEntry> models;
    // Liveries are listed in colour order, so "the first listed" of Green and Gray is Green.
    // Locomotives are longer than wagons: the run's camera steps back for each one in a train.
    models.push_back(locomotive("LF0", "Bluebell", Service::Passenger, abilities::No, 0, 0, 4.4f,
                                Shape::SteamLoco,
                                {{C::Red, {0.74f, 0.14f, 0.12f, 1}},
                                 {C::Blue, {0.16f, 0.36f, 0.76f, 1}},
                                 {C::Green, {0.12f, 0.46f, 0.24f, 1}}}));
    models.push_back(locomotive("LF1", "Workhorse", Service::Cargo,
                                abilities::Getting_coins_every3_stops, 600, 2, 5.0f,
                                Shape::DieselHood,
                                {{C::Orange, {0.94f, 0.50f, 0.10f, 1}},
                                 {C::Gray, {0.46f, 0.48f, 0.52f, 1}},
                                 {C::Yellow, {0.96f, 0.80f, 0.16f, 1}}}));
    models.back().passesBehindMenu = true;
    // Offers both Green and Gray: they share the letter, so only the green look is ever shown.
    models.push_back(locomotive("LF2", "Swift", Service::Passenger,
                                abilities::Passing_6stops_getting2_times_more, 1200, 4, 5.2f,
                                Shape::ElectricLoco,
                                {{C::Red, {0.80f, 0.18f, 0.20f, 1}},
                                 {C::Green, {0.18f, 0.58f, 0.36f, 1}},
                                 {C::Gray, {0.62f, 0.64f, 0.68f, 1}}}));
    models.push_back(locomotive("LF3", "Bulldog", Service::Cargo,
                                abilities::Passing_6stops_getting2_times_more, 2000, 6, 4.8f,
                                Shape::DieselCabUnit,
                                {{C::Blue, {0.12f, 0.22f, 0.50f, 1}},
                                 {C::Orange, {0.86f, 0.36f, 0.08f, 1}},
                                 {C::Yellow, {0.92f, 0.72f, 0.10f, 1}}}));
    models.back().passesBehindMenu = true;

    models.push_back(wagon("WF0", "Coach", Service::Passenger, 0, 0, 3.8f, Shape::Coach,
                           {0.52f, 0.16f, 0.14f, 1}));
    models.push_back(wagon("WF1", "Boxcar", Service::Cargo, 300, 1, 4.0f, Shape::Boxcar, {},
                           {{C::Red, {0.62f, 0.20f, 0.14f, 1}},
                            {C::Orange, {0.80f, 0.44f, 0.16f, 1}},
                            {C::Gray, {0.40f, 0.42f, 0.44f, 1}}}));
    models.back().passesBehindMenu = true;
    models.push_back(
        wagon("WF2", "Tanker", Service::Cargo, 450, 2, 3.6f, Shape::TankWagon, {},
              {{C::Gray, {0.70f, 0.72f, 0.74f, 1}}, {C::Yellow, {0.94f, 0.78f, 0.22f, 1}}}));
    models.back().passesBehindMenu = true;
    models.push_back(wagon("WF3", "Coal Hopper", Service::Cargo, 350, 3, 3.4f, Shape::CoalHopper,
                           {0.30f, 0.31f, 0.34f, 1}));
    models.back().passesBehindMenu = true;
    models.push_back(wagon("WF4", "Timber Flat", Service::Cargo, 400, 3, 4.2f, Shape::LogFlat,
                           {0.44f, 0.30f, 0.20f, 1}));
    models.back().passesBehindMenu = true;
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
