// The reward panel queue.
#include "core/activation_panels.h"

#include "platform/engine.h"
#include "platform/object.h"
#include "ui/panel_pop_in.h"

namespace rs {

// Keeps a fixed row of slots as a queue of panels and shows the first occupied one. AddPanel()
// fills the first empty slot, OffPanel() empties the first slot holding a given name, and both
// finish in OnPanel(), which activates whatever now comes first.
bool ActivationPanels::AddPanel(Object& panel) {
    bool queued = false;
    for (Ref<Object>& slot : panels) {
        if (slot) continue;
        slot = panel;
        queued = true;
        break;
    }
    engine().log().info("On panel 1");
    OnPanel();
    return queued;
}

void ActivationPanels::OnPanel() {
    for (const Ref<Object>& slot : panels) {
        if (!slot) continue;
        engine().log().info(slot->name);
        // Still shrinking away after its OK: it comes back anew instead of going.
        if (slot->activeSelf() && shrinkingAway(*slot)) slot->setActive(false);
        slot->setActive(true);
        break;
    }
    engine().log().info("On panel 2");
}

void ActivationPanels::OffPanel(std::string_view namePanel) {
    for (Ref<Object>& slot : panels) {
        if (!slot || slot->name != namePanel) continue;
        // Only the slot is emptied here: the object is not deactivated, and later slots keep their
        // positions.
        slot.reset();
        break;
    }
    engine().log().info("On panel 3");
    OnPanel();
}

bool ActivationPanels::CheckArray() const {
    for (const Ref<Object>& slot : panels)
        if (slot) return false;
    return true;
}

}  // namespace rs
