// One locomotive or wagon of a train: its model, colour, kind and ability, and its coupling slide.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class Engine;

enum class LW { Locomotive = 0, Wagon = 1 };
enum class abilities {
    No = 0,
    Getting_coins_every3_stops = 1,
    Passing_6stops_getting2_times_more = 2
};

class ControllerLW : public ComponentOf<ControllerLW> {
public:
    static constexpr std::string_view kTypeName = "ControllerLW";
    // Not scaled by time: the coupling slide takes the same number of frames at any frame rate.
    static constexpr float kSlideStep = 0.2f;

    std::string ID;       // the model without its colour, "LF0"
    std::string idColor;  // the model with its colour, "LF0B"
    LW LocomotiveWagon = LW::Locomotive;
    abilities ability = abilities::No;
    float posYgame = 0;
    bool move = false;  // sliding backwards until clear of the element in front

    // Slides while `move`, and stops in the frame it comes clear of the element in front.
    void update() override;

    void fields(FieldVisitor& v) override {
        v.field("ID", ID);
        v.field("idColor", idColor);
        v.field("LocomotiveWagon", LocomotiveWagon);
        v.field("ability", ability);
        v.field("posYgame", posYgame);
        v.field("move", move);
    }

private:
    // No longer overlapping any element it couples up behind.
    bool clearOfElementInFront() const;
    void stopSliding();
};

// The stored slots of the saved train, in the order the elements are built.
inline constexpr std::string_view kTrainSlots[] = {"Locomotive", "Wagon_1", "Wagon_2"};

// The train's own backward direction, in the world: elements slide and are laid out along it.
Vec3 trainBackward(const Object& train, float distance);

// How one of the two train builders places an element.
struct SlotLayout {
    float yaw = 0;            // world turn of an element facing the train's way
    float reversedYaw = 0;    // world turn of a locomotive standing in a wagon slot
    bool gameHeight = false;  // start at the template's posYgame instead of its own height
    float backShift = 0;      // moved this far along the train's backward axis once parented
};

// Builds the element saved in slot `num` (0, 1, 2) as a child of `train`, named after its slot,
// and appends it to `built`. `startpos` takes the element's start height. Returns null when the
// stored value names no template: that slot stays empty.
Object* createSlotElement(Engine& engine, Object& train, const std::vector<Ref<Object>>& prefabs,
                          int num, Vec3& startpos, const SlotLayout& layout,
                          std::vector<Ref<Object>>& built);

}  // namespace rs
