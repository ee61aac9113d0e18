// The real menu on a memory store, with a save set up before it opens and a chosen frame rate.
#pragma once

#include <string>

#include "core/player_state.h"
#include "game_fixture.h"
#include "run/controller_score_top.h"
#include "tap_input.h"

namespace rs::testing {

class ProgressMenu : public GameFixture {
public:
    explicit ProgressMenu(int fps = 60) : dt(1.0 / fps) {
        // The first opening writes a new player's save; tests then change it and reopen.
        engine.setLocalDate(kToday);
        engine.loadSceneNow("Menu");
    }
    static constexpr DateTime kToday{2026, 3, 5, 12, 0, 0};

    // Opens the menu again, as after a run that made `goodStops` good stops.
    void open(int goodStops = 0) {
        ControllerScore_Top::Experience = goodStops;
        engine.loadSceneNow("Menu");
    }
    void setSave(int level, int experience, int maxExperience) {
        store.setInt(keys::kLevelPlayer, level);
        store.setInt(keys::kExperience, experience);
        store.setInt(keys::kMaxExperience, maxExperience);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    void waitFor(double seconds) {
        double until = engine.time().time + seconds;
        while (engine.time().time < until - 1e-9) engine.frame(dt);
    }
    // A whole tap: press in one frame, release in the next.
    bool tapOn(const std::string& name) {
        Object* o = engine.scene().findAny(name);
        if (!o) return false;
        auto point = engine.tapPoint(*o);
        if (!point) return false;
        rs::testing::tapAt(engine, *point, dt);
        return true;
    }
    bool active(const std::string& name) {
        Object* o = engine.scene().findAny(name);
        return o && o->activeInHierarchy();
    }
    std::string textOf(const std::string& name) {
        Object* o = engine.scene().findAny(name);
        auto* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    template <class T>
    T& the() {
        T* found = nullptr;
        for (auto& o : engine.scene().objects())
            if (auto* c = o->getComponent<T>()) found = c;
        EXPECT_NE(found, nullptr);
        return *found;
    }
    int coins() { return store.getInt(keys::kMoney); }

    double dt;
};

}  // namespace rs::testing
