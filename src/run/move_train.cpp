// The player's train in the menu and in a run.
#include "run/move_train.h"

#include "platform/object.h"
#include "run/controller_lw.h"

namespace rs {

ControllerLW* MoveTrain::leadElement() const {
    if (createTrain.empty()) return nullptr;
    Object* lead = createTrain.front().get();
    return lead ? lead->getComponent<ControllerLW>() : nullptr;
}

}  // namespace rs
