// The newcomer's errands between runs: what it saves for, and how it gets it through the real
// shop, upgrades panel and depot.
#include <algorithm>

#include "app/autoplay.h"
#include "core/player_state.h"
#include "depot/cell_ready_train.h"
#include "depot/controller_cell_create_train.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "scenes/catalogue.h"
#include "scenes/progression_data.h"
#include "ui/panel_pop_in.h"

namespace rs {

namespace {

constexpr double kLookBeforeTap = 0.6;  // a look at what changed before the next tap
constexpr double kSceneSettles = 1.2;   // the fade in of a scene
constexpr double kDragSeconds = 0.6;
constexpr int kErrandsPerVisit = 6;
constexpr int kShopLooks = 12;  // drags before giving up on finding a cell
constexpr const char* kStation = "Button Buy Station";
constexpr const char* kTrain = "Button Buy Train";

// A button a player could press now (the same test as the menu's).
Object* pressableNow(Engine& engine, Object* o) {
    if (!o || o->pendingRemoval() || !o->activeInHierarchy()) return nullptr;
    auto point = engine.tapPoint(*o);
    if (!point || engine.hitTest(*point) != o || !settledForTaps(*o)) return nullptr;
    return o;
}

// The locomotive model a saved identifier with colour names, if any.
const ModelEntry* locomotiveOf(std::string_view idColor) {
    auto found = findIdColor(idColor);
    return found && found->model->element == LW::Locomotive ? found->model : nullptr;
}

int catalogueRank(const ModelEntry* model) {
    const auto& models = catalogueModels();
    for (std::size_t i = 0; i < models.size(); ++i)
        if (&models[i] == model) return static_cast<int>(i);
    return -1;
}

}  // namespace

Autoplay::Errand Autoplay::nextErrand(Engine& engine) {
    SettingsStore& store = engine.store();
    const ModelEntry* head = locomotiveOf(store.getString(keys::kLocomotive));
    // A bought locomotive leads the train as soon as it is bought: the later in the catalogue,
    // the better.
    const ModelEntry* bestOwned = nullptr;
    for (const ModelEntry& m : catalogueModels())
        if (m.element == LW::Locomotive && store.getInt(m.productId) > 0) bestOwned = &m;
    if (bestOwned && catalogueRank(bestOwned) > catalogueRank(head))
        return {Errand::Kind::Depot, bestOwned->productId, 0};

    std::vector<Errand> wanted;
    int level = store.getInt(keys::kLevelPlayer);
    bool room = store.getInt(keys::kOwnedCount) < store.getInt(keys::kNumberCells);
    for (const ModelEntry& m : catalogueModels())
        if (room && m.price > 0 && m.levelNeeded <= level && store.getInt(m.productId) == 0)
            wanted.push_back({Errand::Kind::Model, m.productId, m.price});
    int station = store.getInt(keys::kForest);
    if (station >= 0 && station < progression::kUpgradeSteps)
        wanted.push_back({Errand::Kind::Upgrade, kStation, progression::kUpgradePrices[station]});
    if (head) {
        int braking = store.getInt(brakingLevelKey(head->id));
        if (braking >= 0 && braking < progression::kUpgradeSteps)
            wanted.push_back({Errand::Kind::Upgrade, kTrain, progression::kUpgradePrices[braking]});
    }
    if (wanted.empty()) return {};
    return *std::min_element(wanted.begin(), wanted.end(),
                             [](const Errand& a, const Errand& b) { return a.price < b.price; });
}

void Autoplay::noteErrandOutcome(Engine& engine) {
    SettingsStore& store = engine.store();
    bool done = true;
    if (errand_.kind == Errand::Kind::Model) done = store.getInt(errand_.what) > 0;
    if (errand_.kind == Errand::Kind::Depot) {
        auto head = findIdColor(store.getString(keys::kLocomotive));
        done = head && head->model->productId == errand_.what;
    }
    if (!done) refused_.insert(errand_.what);
    errand_ = {};
}

bool Autoplay::errandInMenu(Engine& engine, FrameInput& input) {
    if (!style_.skill) return false;
    double now = engine.time().time;
    if (errand_.kind == Errand::Kind::Upgrade) {
        // The panel is open: one step bought, then the panel closed again.
        if (now - lastTapAt_ < kLookBeforeTap) return true;
        if (errandStep_ == 1) {
            Object* buy = pressableNow(engine, engine.scene().find(errand_.what));
            if (!buy) {
                if (now - lastTapAt_ < 2 * kSceneSettles) return true;
                refused_.insert(errand_.what);
            } else {
                errandBefore_ = engine.store().getInt(keys::kMoney);
                input = tapOn(engine, *buy);
                errandStep_ = 2;
                return true;
            }
        } else if (engine.store().getInt(keys::kMoney) == errandBefore_) {
            refused_.insert(errand_.what);
        }
        errand_ = {};
        errandStep_ = 0;
        Object* close = pressableNow(engine, engine.scene().find("Button Upgrade"));
        if (close) input = tapOn(engine, *close);
        return true;
    }
    if (errand_.kind != Errand::Kind::None) return true;  // a scene change under way
    if (errandsThisVisit_ >= kErrandsPerVisit) return false;
    Errand next = nextErrand(engine);
    if (next.kind == Errand::Kind::None || refused_.count(next.what)) return false;
    if (next.price > engine.store().getInt(keys::kMoney)) return false;
    const char* button = next.kind == Errand::Kind::Depot   ? "Button Depot"
                         : next.kind == Errand::Kind::Model ? "Button Shop"
                                                            : "Button Upgrade";
    Object* open = pressableNow(engine, engine.scene().find(button));
    if (!open) return false;
    ++errandsThisVisit_;
    errand_ = next;
    errandStep_ = 1;
    input = tapOn(engine, *open);
    return true;
}

FrameInput Autoplay::leaveScene(Engine& engine) {
    // The back key, as a phone's: down in one frame, up in the next.
    FrameInput down, up;
    down.backDown = true;
    up.backUp = true;
    queued_.push_back(up);
    lastTapAt_ = engine.time().time;
    errandStep_ = -1;
    return down;
}

FrameInput Autoplay::dragList(Engine& engine, float fromY, float toY) {
    float x = static_cast<float>(engine.screenWidth()) / 2;
    int steps = std::max(2, static_cast<int>(kDragSeconds * 60));
    for (int k = 1; k <= steps; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(steps);
        FrameInput move;
        move.pointer.push_back({PointerEvent::Kind::Move, {x, fromY + (toY - fromY) * t}});
        if (k == steps) move.pointer.push_back({PointerEvent::Kind::Release, {x, toY}});
        queued_.push_back(move);
    }
    lastTapAt_ = engine.time().time + kDragSeconds;
    FrameInput press;
    press.pointer.push_back({PointerEvent::Kind::Press, {x, fromY}});
    return press;
}

FrameInput Autoplay::inShop(Engine& engine) {
    double now = engine.time().time;
    if (!waited(engine, kSceneSettles) || errandStep_ < 0) return {};
    if (now - lastTapAt_ < kLookBeforeTap) return {};
    const ModelEntry* model = nullptr;
    for (const ModelEntry& m : catalogueModels())
        if (errand_.kind == Errand::Kind::Model && m.productId == errand_.what) model = &m;
    if (!model || errandStep_ == kShopLooks + 1) return leaveScene(engine);
    Object* cell = engine.scene().find(model->name);
    Object* buy = cell ? cell->findChild("Button Buy") : nullptr;
    if (Object* button = pressableNow(engine, buy)) {
        errandStep_ = kShopLooks + 1;  // bought or refused: the next look leaves
        return tapOn(engine, *button);
    }
    if (!buy || ++errandStep_ > kShopLooks) return leaveScene(engine);
    // Bring the cell towards the middle of the screen.
    auto at = engine.tapPoint(*buy);
    float h = static_cast<float>(engine.screenHeight());
    bool below = at && at->y > h / 2;
    return below ? dragList(engine, h * 0.75f, h * 0.35f) : dragList(engine, h * 0.35f, h * 0.75f);
}

FrameInput Autoplay::inDepot(Engine& engine) {
    double now = engine.time().time;
    if (!waited(engine, kSceneSettles) || errandStep_ < 0) return {};
    if (now - lastTapAt_ < kLookBeforeTap) return {};
    // A first visit explains the depot: a newcomer reads it and closes it before anything else.
    if (Object* ok = engine.scene().findAny("Button Ok (Depot Hint)");
        ok && ok->activeInHierarchy())
        if (Object* o = pressableNow(engine, ok)) return tapOn(engine, *o);
    if (errand_.kind != Errand::Kind::Depot) return leaveScene(engine);
    ControllerCellCreateTrain* bought = nullptr;
    ControllerCellCreateTrain* head = nullptr;
    for (auto& o : engine.scene().objects()) {
        auto* cell = o->getComponent<ControllerCellCreateTrain>();
        if (!cell || !o->activeInHierarchy() || cell->lockCell) continue;
        if (cell->CellReady && cell->CellReady->object().name == keys::kLocomotive)
            head = cell;
        else if (!cell->CellReady && !bought && cell->ID() == errand_.what)
            bought = cell;
    }
    // Pick the bought locomotive up, put it in the head's place (the two change places), then
    // let go of anything still held and leave: the train is saved on the way out.
    if (errandStep_ == 0 && bought) {
        if (Object* o = pressableNow(engine, &bought->object())) {
            errandStep_ = 1;
            return tapOn(engine, *o);
        }
    }
    if (errandStep_ == 1 && head) {
        if (Object* o = pressableNow(engine, &head->object())) {
            errandStep_ = 2;
            return tapOn(engine, *o);
        }
    }
    if (errandStep_ == 2) {
        errandStep_ = 3;
        FrameInput input;
        tapPoint_ = {10, static_cast<float>(engine.screenHeight()) - 10};
        input.pointer.push_back({PointerEvent::Kind::Press, tapPoint_});
        releasePending_ = true;
        lastTapAt_ = now;
        return input;
    }
    return leaveScene(engine);
}

}  // namespace rs
