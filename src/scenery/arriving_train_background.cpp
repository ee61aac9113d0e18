// Background train arrivals.
#include "scenery/arriving_train_background.h"

#include "platform/engine.h"
#include "scenery/day_and_night_change.h"

namespace rs {

// Makes a background train from the template when the cycle is not dark and the createTrain flag
// is clear. The flag is static, so every instance shares it, and MoveTrainBackground clears it
// when its train goes.
bool Arriving_Train_Background::createTrain = false;

void Arriving_Train_Background::start() {
    dayandnightchange = object().getComponent<DayAndNightChange>();
    startPos = kStartPos;
    if (!dayandnightchange)
        engine().log().error("Arriving_Train_Background: no DayAndNightChange on " + object().name);
}

void Arriving_Train_Background::update() {
    DayAndNightChange* cycle = dayandnightchange.get();
    // Darkens stays true through the dawn band, so a new train waits until full day.
    if (!cycle || cycle->Darkens() || createTrain) return;
    CreateTrain();
}

void Arriving_Train_Background::CreateTrain() {
    if (!TrainPrefab) {
        engine().log().error("Arriving_Train_Background: no background train template");
        return;
    }
    engine().instantiate(*TrainPrefab, startPos, Quat::yaw(kYaw));
    // Set only once a train was made, so a missing template does not block later attempts.
    createTrain = true;
}

void Arriving_Train_Background::fields(FieldVisitor& v) {
    v.field("TrainPrefab", TrainPrefab);
    v.field("dayandnightchange", dayandnightchange);
    v.field("startPos", startPos);
}

}  // namespace rs
