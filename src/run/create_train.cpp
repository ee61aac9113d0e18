// The standing train: built like the player's, but level with the rails of the scene and unshifted.
#include "run/create_train.h"

#include "core/player_state.h"
#include "platform/engine.h"
#include "run/controller_lw.h"

namespace rs {

void CreateTrain::awake() {
    StartPos = object().transform().position();
    for (int num = 0; num < 3; ++num) Create_Wagon_Locomotive(num);
}

void CreateTrain::Create_Wagon_Locomotive(int num) {
    const SlotLayout layout{.yaw = 0, .reversedYaw = 180, .gameHeight = true, .backShift = 0};
    Object* element = createSlotElement(engine(), object(), prefabs_locomotives_wagons, num,
                                        StartPos, layout, createTrain);
    if (!element) return;
    CreateWagon = element;
    if (num != 0) return;
    // Only told, never switched on: abilities belong to a run.
    const auto& model = *element->getComponent<ControllerLW>();
    if (engine().store().getInt(brakingLevelKey(model.ID)) > 2)
        engine().log().info(model.ID + " способность открыта");
}

}  // namespace rs
