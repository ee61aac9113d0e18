// The player's train object "Trains": built from the saved train, glides in the menu, runs a run.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class ControllerLW;
class ControlAbilitiesGame;

class MoveTrain : public ComponentOf<MoveTrain> {
public:
    static constexpr std::string_view kTypeName = "MoveTrain";

    // Every element template the saved train may name.
    std::vector<Ref<Object>> prefabs_locomotives_wagons;
    // The built elements: 0 is the locomotive of the slot "Locomotive", then the two wagons.
    std::vector<Ref<Object>> createTrain;
    Vec3 Startpos;  // where elements are built; its height is each template's own
    Vec3 Bpos;      // where the train waits in the menu
    Vec3 Endpos;    // where it heads once Play is pressed
    Ref<Object> TrainHornSound;
    Ref<Object> check1;
    Ref<Object> check2;
    // The player has pressed Play.
    static inline bool PlayerInputPlay = false;
    Ref<ControlAbilitiesGame> ControllerAbilitiesGameScript;
    Ref<Object> CreateWagon;  // the element built last
    Vec3 posingame{-12.5f, -2.3f, 11.5f};
    bool game = false;       // in a run
    bool SoundPlay = false;  // the horn has sounded for this departure

    void awake() override;
    void update() override;
    void sceneLoaded() override;

    void Create_Wagon_Locomotive(int num);
    void MoveTrainInPos(Vec3 target);
    // Switches the lead locomotive's ability on for the run once its level has unlocked it.
    void checkCapability(ControllerLW& controllerLW);

    // The lead element's model, or null when the train has none.
    ControllerLW* leadElement() const;

    void fields(FieldVisitor& v) override;

private:
    void menuGlide();
    void enterRun();

    float speed = 1.5f;  // glide factor per second
};

}  // namespace rs
