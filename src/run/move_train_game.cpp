// Each frame covers the same share of what is left, so the glide eases in.
#include "run/move_train_game.h"

#include <algorithm>

#include "platform/engine.h"

namespace rs {

void MoveTrainGame::update() {
    float t = std::min(speed * static_cast<float>(engine().time().deltaTime), 1.0f);
    Transform& transform = object().transform();
    Vec3 position = transform.position();
    transform.setPosition(position + (PosB - position) * t);
}

}  // namespace rs
