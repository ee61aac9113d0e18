// Places the run's camera by how many locomotives the train brought.
#include "run/start_pos_camera.h"

#include <algorithm>

#include "platform/engine.h"
#include "run/controller_lw.h"
#include "run/move_train.h"

namespace rs {

// Positions the camera once, from the number of locomotives among the train's first elements.
// start finds the train through the object named "Trains", countLocomotives reads its createTrain
// list, and the switch turns the count into a fixed position. The list must be filled before start
// runs, because the count is not taken again.
void StartPosCamera::start() {
    Object* trains = engine().scene().find("Trains");
    MoveTrainScript = trains ? trains->getComponent<MoveTrain>() : nullptr;
    NumberLocomotives = countLocomotives();
    Transform& t = object().transform();
    switch (NumberLocomotives) {
        case 3:
            t.setPosition({-12.5f, 9.8f, -11.84f});
            break;
        case 2:
            t.setPosition({-12.5f, 9.8f, -9.7f});
            break;
        case 1:
            t.setPosition({-12.5f, 9.8f, -7.14f});
            break;
        // Zero lands here, as does a missing train; so would a count above 3 if
        // MaxNumberLocomotives were raised.
        default:
            engine().log().error("Не найдены локомотивы");
            t.setPosition({0, 0, 0});
            break;
    }
}

int StartPosCamera::countLocomotives() const {
    if (!MoveTrainScript) return 0;
    const auto& elements = MoveTrainScript->createTrain;
    // A negative limit becomes 0 before the cast, which would otherwise wrap it to a huge unsigned
    // value.
    std::size_t considered =
        std::min(elements.size(), static_cast<std::size_t>(std::max(MaxNumberLocomotives, 0)));
    int count = 0;
    // A locomotive pulled as a wagon still counts: only its tag says otherwise.
    for (std::size_t i = 0; i < considered; ++i) {
        auto* model = elements[i] ? elements[i]->getComponent<ControllerLW>() : nullptr;
        if (model && model->LocomotiveWagon == LW::Locomotive) ++count;
    }
    return count;
}

}  // namespace rs
