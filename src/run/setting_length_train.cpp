// End markers find the ends of a train of any length by sliding in from beyond them.
#include "run/setting_length_train.h"

#include "platform/collider.h"
#include "platform/engine.h"
#include "run/controller_lw.h"
#include "run/move_train.h"

namespace rs {

// Slides a marker along the train by kStep per fixed update until triggerEnter meets the element
// that ends its side or the travel limit runs out. start looks up the train and the element to
// wait for, and fixedUpdate holds the marker while that element's move flag is set. createTrain is
// read once, so it must be filled before start runs.
void SettingLengthTrain::start() {
    MoveTrainScript =
        object().parent() ? object().parent()->getComponentInParent<MoveTrain>() : nullptr;
    ControllerLWScript = nullptr;
    if (!MoveTrainScript) return;
    const auto& elements = MoveTrainScript->createTrain;
    // A train too short to have this index leaves the reference null, and the marker then slides
    // without waiting.
    std::size_t watched = Side ? 0 : 2;
    if (watched < elements.size() && elements[watched])
        ControllerLWScript = elements[watched]->getComponent<ControllerLW>();
}

bool SettingLengthTrain::waitingForElement() const {
    return ControllerLWScript && ControllerLWScript->move;
}

void SettingLengthTrain::fixedUpdate() {
    if (stop || waitingForElement()) return;
    if (travelled >= kMaxTravel) {
        giveUp();
        return;
    }
    const Object* train = MoveTrainScript ? &MoveTrainScript->object() : object().parent();
    // The front marker heads for the train's rear and the back one for its front; with neither a
    // MoveTrain nor a parent, world z stands in.
    Vec3 inwards =
        train ? trainBackward(*train, Side ? kStep : -kStep) : Vec3{0, 0, Side ? -kStep : kStep};
    Transform& t = object().transform();
    t.setPosition(t.position() + inwards);
    // Waiting adds nothing here, so the limit is about 60 / 0.2 = 300 moving steps.
    travelled += kStep;
}

void SettingLengthTrain::giveUp() {
    stop = true;
    engine().log().warning(object().name + ": no train end met; the marker stays where it is");
}

void SettingLengthTrain::triggerEnter(BoxCollider& other) {
    const std::string& name = other.object().name;
    if ((Side && name == "Locomotive") || (!Side && name == "Wagon_2")) stop = true;
}

void SettingLengthTrain::fields(FieldVisitor& v) {
    v.field("Side", Side);
    v.field("stop", stop);
    v.field("ControllerLWScript", ControllerLWScript);
    v.field("MoveTrainScript", MoveTrainScript);
    v.field("travelled", travelled);
}

}  // namespace rs
