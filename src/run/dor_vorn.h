// The run's tap area: a tap brakes the train; holds the run-wide braking and game-over flags.
#pragma once

#include "platform/component.h"

namespace rs {

class MoveMap;

class DorVorn : public ComponentOf<DorVorn> {
public:
    static constexpr std::string_view kTypeName = "DorVorn";

    // From the start of braking until the map has come to rest; presses are ignored meanwhile.
    static inline bool Dor_Vorn = false;
    // After a bad stop, until the player continues.
    static inline bool GameOver = false;

    Ref<MoveMap> MoveMapScript;

    void start() override;
    void update() override;
    void lateUpdate() override;
    void press() override;
    // Starts braking; also the forced brake when the wallet cannot pay a charge.
    void dorVorn();

    void fields(FieldVisitor& v) override { v.field("MoveMapScript", MoveMapScript); }

private:
    // The tap, and with it the field's collider, is off while the run is lost, being left or
    // paused on the tip.
    void closeOrOpenField();
};

}  // namespace rs
