// First thing in every scene: asks for the frame pacing and writes a new player's starting state.
#pragma once

#include "platform/component.h"

namespace rs {

class GameManager : public ComponentOf<GameManager> {
public:
    static constexpr std::string_view kTypeName = "GameManager";
    void awake() override;
};

// Writes the starting values of a first launch (or of a store that lost them), "StartGame" last.
void writeFirstRunState(class SettingsStore& store);

}  // namespace rs
