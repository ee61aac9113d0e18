// Tells analytics how rich and how far along the player is, on every menu and as it changes.
#pragma once

#include "platform/component.h"

namespace rs {

class GameAnalytics : public ComponentOf<GameAnalytics> {
public:
    static constexpr std::string_view kTypeName = "GameAnalytics";

    void start() override;
    void CoinsControllerOnCoinsHavePlayer(int coins);
    void LevelControllerOnLevelComplete(int level);
};

}  // namespace rs
