// The first-run tip.
#include "run/tip_game.h"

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
    timeend = static_cast<float>(engine().time().time) + 3;
}

void TipGame::update() {
    TransitionBetweenScenes* fade = TransitionBetweenScenesScript.get();
    bool fadedIn = !fade || fade->alpha == 0;
    if (fadedIn && !pausegame && !shown()) {
        OnOffObjects(true);
        engine().store().setString(keys::kTip, CONDITION);
    }
    if (Object* ok = ButtonOk.get()) {
        bool okTime = engine().time().time >= timeend;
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
