// First thing in every scene: asks for the frame pacing and writes a new player's starting state.
#pragma once

#include "platform/component.h"

namespace rs {

class GameManager : public ComponentOf<GameManager> {
public:
    static constexpr std::string_view kTypeName = "GameManager";
    // The points a new player needs for level 1, from the designers' table.
    int firstLevelPoints = 80;
    void awake() override;
};

// Writes the starting values of a first launch (or of a store that lost them), "StartGame" last.
void writeFirstRunState(class SettingsStore& store, int firstLevelPoints = 80);

}  // namespace rs
