// The depot's first-visit hint, closed by its OK.
#include "depot/button_ok_depot_hint.h"

#include "core/player_state.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/settings_store.h"

namespace rs {

// Hides the hint on waking if the store already holds kSeen; click writes that mark, which a later
// awake reads, and then hides the hint, and both leave an unset Hint alone.
void ButtonOkDepotHint::awake() {
    if (engine().store().getString(keys::kDepotHint) != kSeen) return;
    if (Object* hint = Hint.get()) hint->setActive(false);
}

void ButtonOkDepotHint::click() {
    engine().store().setString(keys::kDepotHint, kSeen);
    if (Object* hint = Hint.get()) hint->setActive(false);
}

void ButtonOkDepotHint::fields(FieldVisitor& v) {
    ControllerButtons::fields(v);
    v.field("Hint", Hint);
}

}  // namespace rs
