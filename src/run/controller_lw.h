// One locomotive or wagon of a train: its model, colour, kind and ability.
#pragma once

#include <string>

#include "platform/component.h"

namespace rs {

enum class LW { Locomotive = 0, Wagon = 1 };
enum class abilities {
    No = 0,
    Getting_coins_every3_stops = 1,
    Passing_6stops_getting2_times_more = 2
};

class ControllerLW : public ComponentOf<ControllerLW> {
public:
    static constexpr std::string_view kTypeName = "ControllerLW";

    std::string ID;       // the model without its colour, "LF0"
    std::string idColor;  // the model with its colour, "LF0B"
    LW LocomotiveWagon = LW::Locomotive;
    abilities ability = abilities::No;
    float posYgame = 0;
    bool move = false;

    void fields(FieldVisitor& v) override {
        v.field("ID", ID);
        v.field("idColor", idColor);
        v.field("LocomotiveWagon", LocomotiveWagon);
        v.field("ability", ability);
        v.field("posYgame", posYgame);
        v.field("move", move);
    }
};

}  // namespace rs
