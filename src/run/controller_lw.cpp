// Elements slide backwards after being built on top of each other until clear of the one in front.
#include "run/controller_lw.h"

#include "platform/collider.h"
#include "platform/engine.h"

namespace rs {

Vec3 trainBackward(const Object& train, float distance) {
    return train.transform().rotation().rotate({0, 0, -distance});
}

namespace {

// The tag of the elements an element couples up behind: the first wagon behind the locomotive,
// the second behind the first wagon (a locomotive pulled as a wagon is tagged a wagon).
std::string_view frontTag(std::string_view name) {
    if (name == "Wagon_1") return "Locomotive";
    if (name == "Wagon_2") return "Wagon";
    return {};
}

}  // namespace

void ControllerLW::update() {
    if (!move) return;
    // The train's axis, not the element's: a locomotive in a wagon slot faces the other way.
    Transform& t = object().transform();
    Vec3 step =
        object().parent() ? trainBackward(*object().parent(), kSlideStep) : Vec3{0, 0, -kSlideStep};
    t.setPosition(t.position() + step);
    // Checked in the same frame as the step, so the slide ends at the same place at any frame
    // rate, not whenever the next fixed step notices.
    if (clearOfElementInFront()) stopSliding();
}

namespace {

// Bodies are as long as from buffer to buffer, so a slide may end exactly touching the element in
// front; whether rounding then calls that an overlap must not decide where a train ends. Touching
// counts as overlapping, and the slide goes on one more step.
WorldBox withContactMargin(WorldBox box) {
    constexpr float kMargin = 1e-3f;
    box.half = box.half + Vec3{kMargin, kMargin, kMargin};
    box.aabbMin = box.aabbMin - Vec3{2 * kMargin, 2 * kMargin, 2 * kMargin};
    box.aabbMax = box.aabbMax + Vec3{2 * kMargin, 2 * kMargin, 2 * kMargin};
    return box;
}

}  // namespace

bool ControllerLW::clearOfElementInFront() const {
    std::string_view tag = frontTag(object().name);
    auto* own = object().getComponent<BoxCollider>();
    const Object* train = object().parent();
    if (tag.empty() || !own || !own->live() || !train) return false;
    WorldBox mine = withContactMargin(own->worldBox());
    for (const Object* other : train->children()) {
        if (other == &object() || other->tag != tag || other->pendingRemoval()) continue;
        auto* box = other->getComponent<BoxCollider>();
        if (box && box->live() && overlaps(mine, box->worldBox())) return false;
    }
    return true;
}

void ControllerLW::stopSliding() {
    move = false;
    engine().log().info("Exit zone locomotive");
}

namespace {

// The last template whose identifier with colour matches wins, as in the depot's own lists.
Object* findPrefab(const std::vector<Ref<Object>>& prefabs, const std::string& idColor,
                   bool wagonSlot, const SlotLayout& layout, float& yaw) {
    Object* found = nullptr;
    for (const Ref<Object>& prefab : prefabs) {
        auto* model = prefab ? prefab->getComponent<ControllerLW>() : nullptr;
        if (!model || model->idColor != idColor) continue;
        found = prefab.get();
        if (wagonSlot && model->LocomotiveWagon == LW::Locomotive) yaw = layout.reversedYaw;
    }
    return found;
}

}  // namespace

Object* createSlotElement(Engine& engine, Object& train, const std::vector<Ref<Object>>& prefabs,
                          int num, Vec3& startpos, const SlotLayout& layout,
                          std::vector<Ref<Object>>& built) {
    if (num < 0 || num >= static_cast<int>(std::size(kTrainSlots))) return nullptr;
    const std::string key(kTrainSlots[num]);
    const bool wagonSlot = num != 0;
    float yaw = layout.yaw;
    const std::string saved = engine.store().getString(key);
    Object* prefab = findPrefab(prefabs, saved, wagonSlot, layout, yaw);
    if (!prefab) {
        // A save naming nothing we have (an old or damaged value) would leave a train that can
        // never couple or leave the menu; the starting element keeps the game playable.
        std::string fallback = wagonSlot ? "WF0" : "LF0B";
        engine.log().warning("Saved train slot \"" + key + "\" names no locomotive or wagon (\"" +
                             saved + "\"); using \"" + fallback + "\"");
        yaw = layout.yaw;
        prefab = findPrefab(prefabs, fallback, wagonSlot, layout, yaw);
    }
    if (!prefab) return nullptr;

    const auto& model = *prefab->getComponent<ControllerLW>();
    startpos.y = layout.gameHeight ? model.posYgame : prefab->transform().position().y;
    Object& element = engine.instantiate(*prefab, startpos, Quat::yaw(yaw));
    auto& copy = *element.getComponent<ControllerLW>();
    if (wagonSlot) copy.move = true;
    // A locomotive pulled as a wagon must not stop the first wagon's slide.
    if (wagonSlot && copy.LocomotiveWagon == LW::Locomotive) element.tag = "Wagon";
    element.setParent(&train, true);
    if (layout.backShift != 0) {
        Transform& t = element.transform();
        t.setPosition(t.position() + trainBackward(train, layout.backShift));
    }
    element.name = key;
    built.push_back(element);
    return &element;
}

}  // namespace rs
