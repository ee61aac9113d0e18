// Panel slide. A step that would carry the panel past its place stops it there instead, so a start
// offset that is not a whole number of steps away still arrives; the sideways offsets stay.
#include "scenery/scrool_objects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"
#include "run/continuation_game.h"
#include "scenery/design_frames.h"

namespace rs {

void ScroolObjects::start() {
    rec = object().getComponent<RectTransform>();
    if (!rec) engine().log().error("ScroolObjects: no rectangle on " + object().name);
}

bool ScroolObjects::arrived() const {
    const RectTransform* rect = rec.get();
    return rect && std::round(rect->offsetMin.y) == checkPos;
}

void ScroolObjects::update() {
    if (panelGame && !ContinuationGame::activeButtons) return;
    RectTransform* rect = rec.get();
    if (!rect || arrived()) return;
    float away = checkPos - rect->offsetMin.y;
    float stride = std::fabs(speed) * designFrames(engine().time().deltaTime);
    // The last step goes the whole way, so the panel never halts a rounding short of its place.
    float step = std::fabs(away) - stride < 0.5f ? std::fabs(away) : stride;
    step = away < 0 ? -step : step;
    // Steps that are not whole numbers would round the two edges apart: the top keeps the height
    // the panel had.
    const float height = rect->offsetMax.y - rect->offsetMin.y;
    rect->offsetMin.y += step;
    rect->offsetMax.y = rect->offsetMin.y + height;
}

void ScroolObjects::fields(FieldVisitor& v) {
    v.field("speed", speed);
    v.field("checkPos", checkPos);
    v.field("panelGame", panelGame);
    v.field("rec", rec);
    bool atPlace = arrived();
    v.field("arrived", atPlace);
}

}  // namespace rs
