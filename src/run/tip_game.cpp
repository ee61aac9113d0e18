// The first-run tip.
#include "run/tip_game.h"

#include <cmath>
#include <limits>

#include "core/player_state.h"
#include "menu/transition_between_scenes.h"
#include "platform/engine.h"

namespace rs {

bool TipGame::shown() const {
    return engine().store().getString(keys::kTip) == CONDITION;
}

void TipGame::awake() {
    if (shown()) object().destroy();
    objectschildren.clear();
    for (Object* child : object().children()) objectschildren.emplace_back(child);
    OnOffObjects(false);
    // A new player's run stands still from its first frame, under the fade-in too, until the tip
    // is dismissed: after OK the whole approach to the first platform lies ahead, as the tip
    // says to brake early.
    waiting_ = !shown();
    pausegame = waiting_;
    // Hidden from the start: the new scene is drawn once before its first update.
    if (Object* ok = ButtonOk.get()) ok->setActive(false);
    // A float cannot hold every moment of a long session: round up, so the OK button can come a
    // little late but never early.
    double okAt = engine().time().time + 3;
    timeend = static_cast<float>(okAt);
    if (static_cast<double>(timeend) < okAt)
        timeend = std::nextafter(timeend, std::numeric_limits<float>::infinity());
}

void TipGame::update() {
    if (waiting_) {
        TransitionBetweenScenes* fade = TransitionBetweenScenesScript.get();
        bool fadedIn = !fade || fade->alpha == 0;
        if (shown()) {
            // Marked as seen before it came up (by a script, say): no tip will show, so none
            // holds the run.
            waiting_ = false;
            pausegame = false;
        } else if (fadedIn) {
            waiting_ = false;
            OnOffObjects(true);
            engine().store().setString(keys::kTip, CONDITION);
        }
    }
    if (Object* ok = ButtonOk.get()) {
        bool okTime = engine().time().time >= static_cast<double>(timeend);
        ok->setActive(okTime && pausegame && shown());
    }
}

void TipGame::OnOffObjects(bool active) {
    pausegame = active;
    for (auto& child : objectschildren)
        if (Object* o = child.get(); o && o != ButtonOk.get()) o->setActive(active);
}

void TipGame::fields(FieldVisitor& v) {
    v.field("TransitionBetweenScenesScript", TransitionBetweenScenesScript);
    v.field("ButtonOk", ButtonOk);
    v.field("objectschildren", objectschildren);
    v.field("timeend", timeend);
}

}  // namespace rs
