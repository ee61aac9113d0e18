// The train is made on the menu's creation, so its elements are built before the first frame.
#include "run/create_prefab_train.h"

#include "platform/engine.h"

namespace rs {

void CreatePrefabTrain::awake() {
    if (!TrainPrefab) {
        engine().log().error("Create Prefab Train: no train template");
        return;
    }
    Object& train = engine().instantiate(*TrainPrefab, startpos, Quat::yaw(kYaw));
    train.name = "Trains";
}

}  // namespace rs
