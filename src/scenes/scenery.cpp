// Builds the scenery from its tuning.
#include "scenes/scenery.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/light.h"
#include "platform/material.h"
#include "platform/sky.h"
#include "platform/ui.h"
#include "scenery/arriving_train_background.h"
#include "scenery/create_train_menu_background.h"
#include "scenery/day_and_night_change.h"
#include "scenery/follow_lanterns.h"
#include "scenery/move_clouds.h"
#include "scenery/move_train_background.h"
#include "scenery/scrool_objects.h"
#include "scenes/catalogue.h"
#include "scenes/scene_kit.h"
#include "scenes/scenery_tuning.h"
#include "scenes/train_templates.h"

namespace rs {

namespace {

namespace tuning = scenery_tuning;

// Builds the surroundings of the menu and the run from the tuning tables. Both start with the sun,
// then the sky dome that refers to it, then the clouds; the dome's day and night cycle is returned
// so that lanterns can be added to its list. The menu also gets a far track with goods trains,
// whose positions are worked out along the train's heading so that the cars meet the rails. Map
// lanterns are added block by block, apart from the cycle's list, and the sliding panels stand on
// their own.
constexpr Color kLanternPost{0.22f, 0.22f, 0.25f, 1};
constexpr Color kLampGlass{0.55f, 0.52f, 0.45f, 1};

// A rotation whose +z is `direction`.
Quat facing(Vec3 direction) {
    Vec3 d = normalized(direction);
    // The vector has to be of unit length for asin. Pitch takes -y because a positive pitch turns
    // +z downwards: a direction of (0, -1, 0) gives pitch 90 and yaw 0, straight down. Dividing by
    // kDegToRad turns radians into the degrees that euler takes.
    float pitch = std::asin(-d.y) / kDegToRad;
    float yaw = std::atan2(d.x, d.z) / kDegToRad;
    return Quat::euler(pitch, yaw, 0);
}

// A directional light is defined by its rotation, so no position is set. The same light is handed
// to both the sky and the cycle.
Light& addSun(Scene& scene) {
    Object& o = scene.create("Sun");
    o.transform().setLocalRotation(facing(tuning::kSunDirection));
    auto& sun = o.addComponent<Light>();
    sun.kind = Light::Kind::Directional;
    sun.intensity = 1;
    return sun;
}

DayAndNightChange& addSkyDome(Scene& scene, Light& sun) {
    Object& dome = scene.create("Sky Dome");
    auto& material = dome.addComponent<Material>();
    material.texture = "sky";
    auto& sky = dome.addComponent<Sky>();
    sky.sun = sun;
    sky.day = {tuning::kDaySky.zenith, tuning::kDaySky.horizon};
    sky.dusk = {tuning::kDuskSky.zenith, tuning::kDuskSky.horizon};
    sky.night = {tuning::kNightSky.zenith, tuning::kNightSky.horizon};
    auto& cycle = dome.addComponent<DayAndNightChange>();
    cycle.speedDome = tuning::kDomeDegreesPerSecond;
    cycle.speedMat = tuning::kSkyScrollPerSecond;
    cycle.speed_sunset_dawn = tuning::kSunsetDawnRate;
    cycle.OnOffLight = true;
    cycle.materialDay_and_Night = material;
    cycle.sun = sun;
    return cycle;
}

void addClouds(Scene& scene, std::span<const tuning::CloudTuning> clouds) {
    for (const tuning::CloudTuning& c : clouds) {
        Object& cloud = scene.create("Cloud");
        // A cloud starts at the end it drifts away from: maxX when fromMaxX is set, otherwise
        // minX. The x of the tuned position is not used.
        cloud.transform().setLocalPosition(
            {c.fromMaxX ? c.maxX : c.minX, c.position.y, c.position.z});
        auto& drift = cloud.addComponent<MoveClouds>();
        drift.MinX = c.minX;
        drift.MaxX = c.maxX;
        drift.speed = c.speed;
        drift.Switch = c.fromMaxX;
        Vec3 puff = c.size;
        kit::box(scene, "Puff", &cloud, {0, 0, 0}, puff, tuning::kCloudWhite);
        for (float side : {-1.0f, 1.0f}) {
            Vec3 small{puff.x * 0.45f, puff.y * 0.7f, puff.z * 0.7f};
            // Sets the side puff against the main one, with their undersides level. For a 10 x 4 x
            // 4 puff the small one is 4.5 x 2.8 x 2.8 and sits at x = 7.25, so its inner face is
            // at 5; at y = -0.6 its underside is at -2, the same as the main puff's.
            Vec3 at{side * (puff.x + small.x) / 2, -(puff.y - small.y) / 2, 0};
            kit::box(scene, "Puff", &cloud, at, small, tuning::kCloudWhite);
        }
    }
}

}  // namespace

Object& addLantern(ObjectList& list, Object* parent, Vec3 base, bool onMap) {
    Object& post = list.create("Lantern Post", parent);
    post.transform().setLocalPosition(base);
    const float h = tuning::kLanternHeight;
    kit::box(list, "Pole", &post, {0, h / 2 - 0.15f, 0}, {0.16f, h - 0.3f, 0.16f}, kLanternPost);
    // Rests on the lamp: the lamp is 0.3 high around h + 0.03 and so ends at h + 0.18, which is
    // where this 0.1 thick cap begins.
    kit::box(list, "Lantern Cap", &post, {0, h + 0.23f, 0}, {0.5f, 0.1f, 0.5f}, kLanternPost);
    Object& lamp =
        kit::box(list, "Lantern", &post, {0, h + 0.03f, 0}, {0.36f, 0.3f, 0.36f}, kLampGlass);
    auto& light = lamp.addComponent<Light>();
    light.kind = Light::Kind::Point;
    light.color = tuning::kLanternLight;
    light.range = tuning::kLanternRange;
    // Starts dark. A menu lamp gets its brightness from the cycle whose list it joins, a map lamp
    // through FollowLanterns.
    light.intensity = 0;
    if (onMap) lamp.addComponent<FollowLanterns>();
    return lamp;
}

// Positions are relative to the block, so the lanterns move with it. A name that is not in the
// table adds nothing, and the search goes on after a match, so several entries for one block add
// up.
void addBlockLanterns(Object& block, std::string_view blockName, float trackX, float groundTop) {
    for (const tuning::BlockLanterns& entry : tuning::kBlockLanterns) {
        if (entry.block != blockName) continue;
        for (const tuning::LanternSpot& spot : entry.spots)
            addLantern(block.owner(), &block, {trackX + spot.dx, groundTop, spot.z}, true);
    }
}

namespace {

// Gives one template per colour of each matching model. A colour without a template is skipped, so
// the list may be shorter than the catalogue suggests, or empty.
std::vector<Ref<Object>> cargoTemplates(Engine& engine, LW element) {
    std::vector<Ref<Object>> templates;
    for (const ModelEntry& model : catalogueModels()) {
        if (!model.passesBehindMenu || model.element != element) continue;
        for (const std::string& id : idColorsOf(model))
            if (Object* t = elementTemplate(engine, id)) templates.emplace_back(*t);
    }
    return templates;
}

// The train's own axes once it is turned: its heading, and its x (towards the camera).
Vec3 lineHeading() {
    return Quat::yaw(Arriving_Train_Background::kYaw).rotate({0, 0, 1});
}
Vec3 trainSide() {
    return Quat::yaw(Arriving_Train_Background::kYaw).rotate({1, 0, 0});
}

// Where, in the pivot's own frame, the cars stand beside it on the far line.
Vec3 carsFromPivot() {
    // Splits the way from the train's start to the far line's stop. The part across the heading
    // becomes the cars' sideways offset, so a pivot travelling along its heading carries them
    // right over the far rails. How far they trail behind it is a tuned value.
    Vec3 toStop = tuning::kFarLineStop - Arriving_Train_Background::kStartPos;
    return {dot(toStop, trainSide()), toStop.y, tuning::kCarsBehind};
}

// The pivot's stop: the first wagon then stands at the far line's stop.
Vec3 pivotStop() {
    Vec3 cars = carsFromPivot();
    Vec3 toStop = tuning::kFarLineStop - Arriving_Train_Background::kStartPos;
    // The distance along the heading, less the first wagon's own offset from the pivot. If the
    // stop is 100 ahead and the wagon stands at -20, the pivot must travel 120 for the wagon to
    // arrive at 100.
    float along = dot(toStop, lineHeading()) - (cars.z + tuning::kCarOffsets[1]);
    return Arriving_Train_Background::kStartPos + lineHeading() * along;
}

Object& backgroundTrainTemplate(Engine& engine) {
    // Built once and kept among the engine's templates; later calls get the same object, with the
    // cargo lists it was first given.
    if (Object* existing = engine.templates().get("Background Train")) return *existing;
    Object& root = engine.templates().add("Background Train");
    const Vec3 cars = carsFromPivot();
    auto& move = root.addComponent<MoveTrainBackground>();
    move.speed = tuning::kGlide;
    // posC is measured from posB, so this has to be set first.
    move.posB = pivotStop();
    move.posC = move.posB + lineHeading() * tuning::kToNightTarget;
    // The train's whole length, so it meets the removal volume as one.
    auto& body = root.addComponent<BoxCollider>();
    body.setTrigger(true);
    // Centred on the first wagon, the middle of the three cars, and raised by half its height of 3
    // so that it starts at the cars' base.
    body.setCenter({cars.x, cars.y + 1.5f, cars.z + tuning::kCarOffsets[1]});
    body.setSize({2.2f, 3, 14});
    auto& cargo = root.addComponent<CreateTrain_MenuBackground>();
    cargo.Locomotives_Cargo = cargoTemplates(engine, LW::Locomotive);
    cargo.Wagons_Cargo = cargoTemplates(engine, LW::Wagon);
    // The order must match kCarOffsets: entry 0 is the locomotive and entry 1 the first wagon,
    // which pivotStop and the collider above also count on.
    const char* names[] = {"Place Locomotive", "Place Wagon 1", "Place Wagon 2"};
    for (int i = 0; i < 3; ++i) {
        Object& marker = root.createChild(names[i]);
        marker.transform().setLocalPosition({cars.x, cars.y, cars.z + tuning::kCarOffsets[i]});
        cargo.Pos_for_Create.emplace_back(marker);
    }
    return root;
}

void addFarLine(Scene& scene) {
    Object& track = scene.create("Far Track");
    // The track's origin is the far line's stop. The rails are 0.15 high around -0.075, so their
    // top is exactly at the height of that origin.
    track.transform().setLocalPosition(
        {tuning::kFarLineStop.x, tuning::kFarLineStop.y, tuning::kFarLineStop.z});
    track.transform().setLocalRotation(Quat::yaw(Arriving_Train_Background::kYaw));
    kit::box(scene, "Ballast", &track, {0, -0.3f, 0}, {3.2f, 0.3f, 160}, kit::palette::kGravel);
    // The ends are included, which makes 81 sleepers. A step of 2 is exact in floating point, so
    // the last one is not lost to rounding.
    for (float z = -80; z <= 80; z += 2)
        kit::box(scene, "Sleeper", &track, {0, -0.16f, z}, {2.6f, 0.12f, 0.5f},
                 kit::palette::kSleeper);
    for (float x : {-0.72f, 0.72f})
        kit::box(scene, "Rail", &track, {x, -0.075f, 0}, {0.12f, 0.15f, 160}, kit::palette::kRail);
}

void addBackgroundTrains(Engine& engine, Scene& scene, Object& dome) {
    addFarLine(scene);
    dome.addComponent<Arriving_Train_Background>().TrainPrefab = backgroundTrainTemplate(engine);
    Object& removal = scene.create("DestroyTrain");
    // Placed from the stop along the same heading the trains follow, so the volume lies on their
    // path. At 6 wide it leaves room around the 2.2 wide train body.
    removal.transform().setLocalPosition(tuning::kFarLineStop + lineHeading() * tuning::kToRemoval);
    auto& volume = removal.addComponent<BoxCollider>();
    volume.setTrigger(true);
    volume.setCenter({0, 1.5f, 0});
    volume.setSize({6, 8, 6});
}

}  // namespace

void addMenuScenery(Engine& engine, Scene& scene) {
    Light& sun = addSun(scene);
    DayAndNightChange& cycle = addSkyDome(scene, sun);
    addClouds(scene, tuning::kMenuClouds);
    for (const Vec3& base : tuning::kMenuLanterns)
        cycle.lanterns.emplace_back(addLantern(scene, nullptr, base, false));
    addBackgroundTrains(engine, scene, cycle.object());
}

void addRunScenery(Engine&, Scene& scene) {
    Light& sun = addSun(scene);
    DayAndNightChange& cycle = addSkyDome(scene, sun);
    addClouds(scene, tuning::kRunClouds);
    // The map's lanterns come and go with their blocks; they all shine as this one does, which
    // lights nothing itself.
    Object& dimmer = scene.create("Lantern Dimmer");
    auto& light = dimmer.addComponent<Light>();
    light.range = 0;
    light.intensity = 0;
    // The cycle's single lantern in a run, so its list stays the same as blocks appear and vanish.
    cycle.lanterns.emplace_back(dimmer);
}

void slideIntoPlace(Object& panel, float below, float step, bool panelGame) {
    auto* rect = panel.getComponent<RectTransform>();
    if (!rect) return;
    auto& slide = panel.addComponent<ScroolObjects>();
    // Read before the panel is moved, because this is the height it has to slide back to; after
    // the shift it would already be in place. It is rounded to a whole unit.
    slide.checkPos = std::round(rect->offsetMin.y);
    slide.speed = step;
    slide.panelGame = panelGame;
    // Both edges move by the same amount, so the panel keeps its height. A card 420 high centred
    // on the screen has edges at -210 and 210; with `below` at 1200 they become -1410 and -990,
    // under the canvas's lower edge at -960.
    rect->offsetMin.y -= below;
    rect->offsetMax.y -= below;
}

Object& addRunOverPanel(Object& canvas) {
    constexpr Color kCard{0.1f, 0.13f, 0.22f, 0.96f};
    // Laid out at its final place first, since slideIntoPlace takes the current position as the
    // target. The texts are children of the card and move along with it.
    Object& card =
        kit::image(canvas, "Panel Run Over", {0.5f, 0.5f}, {0, 0}, {860, 420}, kCard, "panel");
    card.getComponent<Image>()->raycastTarget = false;
    kit::text(card, "Text Run Over", "Run over", {0.5f, 0.5f}, {0, 70}, {760, 120}, 80,
              kit::palette::kGold);
    kit::text(card, "Text Back", "Back to the station", {0.5f, 0.5f}, {0, -70}, {760, 90}, 52,
              kit::palette::kWhite);
    // Starts just below the screen and is in place well within the fade's second.
    slideIntoPlace(card, tuning::kRunOverBelow, tuning::kRunOverStep, true);
    return card;
}

}  // namespace rs
