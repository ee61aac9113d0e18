// Panel slide. A step that would carry the panel past its place stops it there instead, so a start
// offset that is not a whole number of steps away still arrives; the sideways offsets stay.
#include "scenery/scrool_objects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"
#include "run/continuation_game.h"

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
    float step = std::min(std::fabs(speed), std::fabs(away));
    step = away < 0 ? -step : step;
    rect->offsetMin.y += step;
    rect->offsetMax.y += step;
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
