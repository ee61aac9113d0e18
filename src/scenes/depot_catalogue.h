// The depot's catalogue entries, made from the one catalogue of models, and the depot's looks.
#pragma once

#include <vector>

#include "depot/controller_all_cells_create_train.h"
#include "run/controller_lw.h"

namespace rs {

// The entries of every locomotive (or every wagon) model, in catalogue order, showing the models'
// own pictures in each of their colours (drawn when first shown).
std::vector<ControllerAllCellsCreateTrain::Cell> depotEntries(LW kind);

// The text that tells what a locomotive's ability does, once it is unlocked.
const char* abilityDescription(abilities ability);

namespace depot_look {
inline constexpr Color kEmptyCell{0.55f, 0.6f, 0.7f, 0.35f};
inline constexpr Color kLock{0.85f, 0.87f, 0.92f, 1};
}  // namespace depot_look

}  // namespace rs
