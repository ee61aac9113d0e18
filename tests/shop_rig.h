// The real "Shop" scene on a memory store and the offline services, with the player's moves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/player_state.h"
#include "offline_game_rig.h"
#include "platform/engine.h"
#include "platform/offline_services.h"
#include "platform/ui.h"
#include "scenes/game.h"
#include "shop/button_cell.h"
#include "shop/cell_shop.h"
#include "shop/controller_cells.h"
#include "shop/managing_purchases.h"
#include "shop/scrolling_shop.h"
#include "tap_input.h"
#include "ui/errors_all_scene.h"

namespace rs::testing {

// A test case's description as a test name: letters and digits, the rest underscores.
inline std::string caseName(std::string name) {
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class ShopRig : public OfflineGameRig {
public:
    ShopRig() : OfflineGameRig("shop") {
        writeFirstRunState(store);
        // The menu sets the ads up before anyone reaches the shop.
        services.ads.configure("1234567", "banner", "rewardedVideo");
        services.ads.initialize(nullptr);
    }

    // Opens the shop at `framesPerSecond` and lets its first frames run.
    void open(double framesPerSecond = 60) {
        fps = framesPerSecond;
        ASSERT_TRUE(engine.loadSceneNow("Shop"));
        frames(2);
        Scene& scene = engine.scene();
        catalogue = scene.findComponent<ControllerCells>();
        list = scene.findComponent<ScrollingShop>();
        buyer = scene.findComponent<ManagingPurchases>();
        ASSERT_TRUE(catalogue && list && buyer);
        ASSERT_FALSE(catalogue->Cells.empty());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / fps);
    }
    void wait(double seconds) {
        double until = engine.time().time + seconds;
        while (engine.time().time < until - 1e-9) frames(1);
    }

    int cellCount() const { return static_cast<int>(catalogue->Cells.size()); }
    Object& cell(int n) const { return *catalogue->Cells.at(static_cast<std::size_t>(n)); }
    CellShop& shop(int n) const { return *cell(n).getComponent<CellShop>(); }
    Object& buyButton(int n) const { return *shop(n).ButtonBuy; }
    ButtonCell& button(int n) const { return *buyButton(n).getComponent<ButtonCell>(); }
    // The position of the cell selling `productId`, or -1.
    int indexOf(const std::string& productId) const {
        return catalogue->selected_product(productId);
    }
    std::string priceLabel(int n) const { return shop(n).price->text; }
    std::string countLabel(int n) const { return shop(n).Number_locomotives_wagons->text; }
    std::string balanceLabel() {
        return engine.scene().findAny("Text Money")->getComponent<Text>()->text;
    }
    RectTransform& content() const { return *list->scrollRect->content; }

    // Scrolls the list so that cell `n` stands in the middle of the view.
    void bringIntoView(int n) {
        float y = list->snapPoints().at(static_cast<std::size_t>(n)).y - 700;
        content().setAnchoredPosition({0, std::clamp(y, 0.0f, list->bottomEnd())});
        frames(1);
    }
    // A press and, one frame later, a release over `target`; false when a tap there would not
    // reach it.
    bool tap(Object& target) {
        auto point = engine.tapPoint(target);
        if (!point || engine.hitTest(*point) != &target) return false;
        rs::testing::tapAt(engine, *point, 1.0 / fps);
        return true;
    }
    bool tapBuy(int n) {
        bringIntoView(n);
        return tap(buyButton(n));
    }
    // A drag of the list from one screen point to another over `seconds`, then the release.
    void drag(Vec2 from, Vec2 to, double seconds) {
        int steps = std::max(1, static_cast<int>(seconds * fps));
        FrameInput down;
        down.pointer.push_back({PointerEvent::Kind::Press, from});
        engine.frame(1.0 / fps, down);
        for (int i = 1; i <= steps; ++i) {
            FrameInput move;
            float t = static_cast<float>(i) / static_cast<float>(steps);
            move.pointer.push_back({PointerEvent::Kind::Move, from + (to - from) * t});
            engine.frame(1.0 / fps, move);
        }
        FrameInput up;
        up.pointer.push_back({PointerEvent::Kind::Release, to});
        engine.frame(1.0 / fps, up);
    }

    // The floating error texts now on screen.
    std::vector<std::string> errorTexts() const {
        std::vector<std::string> out;
        for (auto& o : engine.scene().objects())
            if (o->getComponent<AnimationTextError>() && !o->pendingRemoval())
                out.push_back(o->getComponent<Text>()->text);
        return out;
    }
    // One-shot sounds of `clip` now playing.
    int sounds(ClipId clip) const {
        return engine.scene().count("Sound " + std::string(clipName(clip)));
    }
    // The log lines written since `from` (an index into capture.lines).
    std::vector<std::string> logSince(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < capture.lines.size(); ++i)
            out.push_back(capture.lines[i].second);
        return out;
    }
    void setFaults(std::string_view faults) {
        std::string error;
        ASSERT_TRUE(parseServiceFaults(faults, services.faults, error)) << error;
    }

    double fps = 60;
    ControllerCells* catalogue = nullptr;
    ScrollingShop* list = nullptr;
    ManagingPurchases* buyer = nullptr;
};

}  // namespace rs::testing
