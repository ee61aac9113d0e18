// The background train's cargo: the two wagons are drawn independently and may be the same model.
#include "scenery/create_train_menu_background.h"

#include <string>

#include "platform/engine.h"

namespace rs {

// Fills three marker slots with randomly picked models when the component starts. start calls
// createAt once per slot, slot 0 from the locomotives and slots 1 and 2 from the wagons, and each
// copy is created with this object passed along. A slot that cannot be filled yields null and the
// others are still tried.
Object* CreateTrain_MenuBackground::createAt(const std::vector<Ref<Object>>& choices,
                                             std::size_t slot) {
    Object* marker = slot < Pos_for_Create.size() ? Pos_for_Create[slot].get() : nullptr;
    if (choices.empty() || !marker) {
        engine().log().warning("CreateTrain_MenuBackground: nothing to place at " +
                               std::to_string(slot));
        return nullptr;
    }
    int pick = engine().random().range(0, static_cast<int>(choices.size()));
    Object* prefab = choices[static_cast<std::size_t>(pick)].get();
    // An empty reference in the list gives no model and, unlike an empty list, no warning.
    if (!prefab) return nullptr;
    // Only the marker's position is used; the heading is kYaw whichever way the marker faces.
    return &engine().instantiate(*prefab, marker->transform().position(), Quat::yaw(kYaw),
                                 &object());
}

void CreateTrain_MenuBackground::start() {
    createAt(Locomotives_Cargo, 0);
    createAt(Wagons_Cargo, 1);
    createAt(Wagons_Cargo, 2);
}

void CreateTrain_MenuBackground::fields(FieldVisitor& v) {
    v.field("Locomotives_Cargo", Locomotives_Cargo);
    v.field("Wagons_Cargo", Wagons_Cargo);
    v.field("Pos_for_Create", Pos_for_Create);
}

}  // namespace rs
