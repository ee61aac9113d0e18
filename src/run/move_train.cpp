// The player's train in the menu and in a run.
#include "run/move_train.h"

#include <algorithm>

#include "core/player_state.h"
#include "platform/engine.h"
#include "run/button_continue_coin.h"
#include "run/check_points.h"
#include "run/controller_level.h"
#include "run/controller_lw.h"
#include "run/controller_money.h"
#include "run/controller_platform.h"
#include "run/controller_score_top.h"
#include "run/move_map.h"

namespace rs {

namespace {

// Builds the three-element train, glides it through the menu and connects it to a run. Until Play
// is pressed, update eases the train towards Bpos; after that it marks the object to outlive the
// scene and heads for Endpos. When "Game" loads, enterRun places the train, adds or reuses its
// components, looks up the scene's controllers and sets game, which turns update towards
// posingame. A train that has been in a run is destroyed when the menu loads again.
constexpr Vec3 kRunStart{-12.5f, -2.3f, -12.2f};

template <class T>
T* componentOn(const Scene& scene, std::string_view objectName) {
    // Panels of a run start hidden, so their objects are looked up active or not.
    Object* o = scene.findAny(objectName);
    return o ? o->getComponent<T>() : nullptr;
}

template <class T>
T& getOrAdd(Object& o) {
    // A run reloaded with the same train keeps the components of its first start.
    if (T* existing = o.getComponent<T>()) return *existing;
    return o.addComponent<T>();
}

}  // namespace

ControllerLW* MoveTrain::leadElement() const {
    if (createTrain.empty()) return nullptr;
    // A list with entries can still hold an empty reference, so the element is checked as well as
    // the list.
    Object* lead = createTrain.front().get();
    return lead ? lead->getComponent<ControllerLW>() : nullptr;
}

void MoveTrain::awake() {
    // The flag is static and outlives any one train; left set, it would send a newly built train
    // off at once.
    PlayerInputPlay = false;
    for (int num = 0; num < 3; ++num) Create_Wagon_Locomotive(num);
}

void MoveTrain::Create_Wagon_Locomotive(int num) {
    const SlotLayout layout{.yaw = -95, .reversedYaw = 85, .gameHeight = false, .backShift = 2};
    Object* element = createSlotElement(engine(), object(), prefabs_locomotives_wagons, num,
                                        Startpos, layout, createTrain);
    if (element) CreateWagon = element;
}

void MoveTrain::MoveTrainInPos(Vec3 target) {
    // The factor is a share of the remaining distance, so the glide slows near the target: at 1.5,
    // a frame of 0.02 seconds covers 3 percent. The cap keeps a frame longer than two thirds of a
    // second from overshooting.
    float t = std::min(speed * static_cast<float>(engine().time().deltaTime), 1.0f);
    Transform& transform = object().transform();
    Vec3 position = transform.position();
    transform.setPosition(position + (target - position) * t);
}

void MoveTrain::update() {
    if (game) {
        // With the default posingame the train only eases along z, from -12.2 to 11.5; after that
        // the map does the moving.
        MoveTrainInPos(posingame);
        return;
    }
    // A train missing an element stays where it was built and is never taken into a run.
    if (createTrain.size() == 3) menuGlide();
}

void MoveTrain::menuGlide() {
    if (!PlayerInputPlay) {
        MoveTrainInPos(Bpos);
        return;
    }
    // Must be marked before the scene changes, or the train would go with the menu and never reach
    // sceneLoaded in the run.
    object().surviveSceneChange();
    MoveTrainInPos(Endpos);
    // This runs each frame of the departure, so SoundPlay limits the horn to one. With sound off
    // the flag stays clear, and switching sound on during the glide still sounds it.
    if (soundOn(engine().store()) && !SoundPlay && TrainHornSound) {
        engine().instantiate(*TrainHornSound);
        SoundPlay = true;
    }
}

// A train freshly built by the menu is neither in a run nor marked to survive, so it matches no
// branch and stays.
void MoveTrain::sceneLoaded() {
    const std::string& scene = engine().scene().name();
    if (scene == "Game") {
        enterRun();
    } else if ((scene == "Menu" && game) || object().survivesSceneChange()) {
        // Back from a run, or carried by mistake into a scene that builds no run: the menu
        // builds the one train there is.
        PlayerInputPlay = false;
        object().destroy();
    }
}

void MoveTrain::enterRun() {
    Transform& t = object().transform();
    t.setPosition(kRunStart);
    t.setRotation({});
    Scene& scene = engine().scene();
    auto& platform = getOrAdd<ControllerPlatform>(object());
    if (check1) getOrAdd<Check_1>(*check1);
    if (check2) getOrAdd<Check_2>(*check2);
    // The player aims the check points at the stopping zone, so in a run they show.
    for (Object* point : {check1.get(), check2.get()})
        if (Object* marker = point ? point->findChild(kCheckMarkerName) : nullptr)
            marker->setActive(true);
    platform.ButtonContinueCoinScript = componentOn<ButtonContinueCoin>(scene, "Button coins");
    platform.ControllerScore_TopScript =
        componentOn<ControllerScore_Top>(scene, "Controller Score and Top");
    platform.ControllerMoneyScript = componentOn<ControllerMoney>(scene, "Controller Money");
    platform.moveMapScript = componentOn<MoveMap>(scene, "Map Move");
    platform.ControllerLevelScript = componentOn<ControllerLevel>(scene, "Controller Level");
    ControllerAbilitiesGameScript =
        componentOn<ControlAbilitiesGame>(scene, "Controller ability game");
    if (ControllerLW* lead = leadElement()) checkCapability(*lead);
    game = true;
}

void MoveTrain::checkCapability(ControllerLW& controllerLW) {
    // Level 2 still leaves the ability off; level 3 is the first that unlocks it.
    if (engine().store().getInt(brakingLevelKey(controllerLW.ID)) <= 2) return;
    engine().log().info(controllerLW.ID + " способность открыта");
    auto* platform = object().getComponent<ControllerPlatform>();
    if (ControllerAbilitiesGameScript && platform)
        ControllerAbilitiesGameScript->ONability(controllerLW, *platform);
}

void MoveTrain::fields(FieldVisitor& v) {
    v.field("speed", speed);
    v.field("prefabs_locomotives_wagons", prefabs_locomotives_wagons);
    v.field("createTrain", createTrain);
    v.field("Startpos", Startpos);
    v.field("Bpos", Bpos);
    v.field("Endpos", Endpos);
    v.field("TrainHornSound", TrainHornSound);
    v.field("check1", check1);
    v.field("check2", check2);
    v.field("ControllerAbilitiesGameScript", ControllerAbilitiesGameScript);
    v.field("CreateWagon", CreateWagon);
    v.field("posingame", posingame);
    v.field("game", game);
    v.field("SoundPlay", SoundPlay);
}

}  // namespace rs
