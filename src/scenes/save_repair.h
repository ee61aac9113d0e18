// Mending, at launch, the few states that a game killed between two writes of one action could
// leave behind before each action became one commit of the save.
#pragma once

namespace rs {

class Log;
class SettingsStore;

// Puts right, in one commit, and logs each repair:
// - "number_locomotives_wagons" disagreeing with the sum of the owned counts (the counts win:
//   the depot holds one cell per owned copy);
// - "NumberCells" below the 15 cells that station step 3 gives;
// - the train's places naming more copies of a model than the player owns (the later place takes
//   a spare copy of another model).
// Coins are never touched: nothing in the save tells what they should be. Returns the number of
// repairs.
int repairInterruptedActions(SettingsStore& store, Log& log);

}  // namespace rs
