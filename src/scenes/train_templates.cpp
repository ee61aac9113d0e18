// Element looks by shape, the train template and the menu's train, all read from the catalogue.
#include "scenes/train_templates.h"

#include <string>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "run/check_points.h"
#include "run/controller_lw.h"
#include "run/controller_sounds.h"
#include "run/create_prefab_train.h"
#include "run/move_train.h"
#include "run/setting_length_train.h"
#include "scenes/catalogue.h"
#include "scenes/scene_kit.h"
#include "scenes/sound_templates.h"

namespace rs {

namespace {

using train_layout::kMenuRailTop;
using train_layout::kRootAboveRail;

namespace trim {
// Builds the box-made templates of locomotives and wagons, the player's train, and the menu's
// train maker and track. An identifier enters at elementTemplate(), which returns the template in
// the engine's library or has buildElement() make its root, ControllerLW and trigger collider;
// buildLook() then picks a drawing function by shape, and that places boxes through LookBuilder.
// The template library is the shared state: templates are found again by name, so a name must
// match between adding and looking up. trainTemplate() gathers the element templates into
// MoveTrain, and menuTrainPath() gives the train, its maker and the track one common line.
constexpr Color kWheel{0.11f, 0.11f, 0.12f, 1};
constexpr Color kFrame{0.19f, 0.19f, 0.21f, 1};
constexpr Color kGlass{0.16f, 0.24f, 0.34f, 1};
constexpr Color kRoof{0.56f, 0.57f, 0.60f, 1};
// Shared by the steam locomotive's dome and the electric one's collector, so a change here
// recolours both.
constexpr Color kBrass{0.86f, 0.66f, 0.24f, 1};
constexpr Color kCream{0.93f, 0.88f, 0.74f, 1};
constexpr Color kBufferBeam{0.68f, 0.10f, 0.08f, 1};
constexpr Color kLamp{1.0f, 0.95f, 0.70f, 1};
constexpr Color kHazard{0.98f, 0.84f, 0.10f, 1};
constexpr Color kCoal{0.07f, 0.07f, 0.08f, 1};
// Also colours the boxcar's roof walk, not just the logs.
constexpr Color kLog{0.55f, 0.37f, 0.21f, 1};
constexpr Color kLogEnd{0.86f, 0.72f, 0.50f, 1};
}  // namespace trim

// Scales red, green and blue and leaves alpha alone. Factors below 1 darken, so doors and ribs
// follow the coat of the element they sit on: a red of 0.6 at factor 0.7 becomes 0.42.
Color shade(Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

// From `lo` to `hi` along one axis of the element.
struct Range {
    // Keep lo at or below hi: block() takes hi - lo as the size, so a swapped pair would give a
    // negative one. Mirroring a part therefore swaps the ends as well as the signs: {0.64, 0.8}
    // becomes {-0.8, -0.64}.
    float lo, hi;
};
Range around(float centre, float size) {
    return {centre - size / 2, centre + size / 2};
}

// Builds the boxes of one element in its own frame: +z is the front, the origin is on the rail.
// Boxes only ever touch, never cut into each other: the renderer paints boxes in order, and two
// that interpenetrate have no order that is right.
class LookBuilder {
public:
    // Halves the length once, so parts can be placed from either end as half_ or -half_. The list
    // and the root are kept as references and must outlive the builder.
    LookBuilder(ObjectList& list, Object& root, float length, Color body)
        : list_(list), root_(root), half_(length / 2), body_(body) {}

    void block(const char* name, Range x, Range y, Range z, Color color) {
        // Turns the ranges into the centre and size that kit::box takes: y from 1.14 to 2.34 gives
        // a centre of 1.74 and a height of 1.2.
        kit::box(list_, name, &root_, {(x.lo + x.hi) / 2, (y.lo + y.hi) / 2, (z.lo + z.hi) / 2},
                 {x.hi - x.lo, y.hi - y.lo, z.hi - z.lo}, color);
    }
    // A thin panel on both flanks, standing out from a body of half width `surface`.
    void flanks(const char* name, float surface, Range y, Range z, Color color,
                float thickness = 0.03f) {
        // Both panels start exactly at the surface and grow outwards, so they touch the body
        // without cutting into it: surface 0.95 gives 0.95 to 0.98 and its mirror image.
        block(name, {surface, surface + thickness}, y, z, color);
        block(name, {-surface - thickness, -surface}, y, z, color);
    }
    // A thin panel standing out from an end face at `surface`: forwards from a front face
    // (positive), backwards from a rear one.
    void face(const char* name, float surface, Range x, Range y, Color color) {
        float thickness = 0.04f;
        // The sign of `surface` alone picks the direction: 2.1 gives 2.1 to 2.14, and -2.1 gives
        // -2.14 to -2.1. A front face behind the element's middle, or a rear one ahead of it,
        // would grow into the body, so such panels go through block() instead.
        Range z =
            surface > 0 ? Range{surface, surface + thickness} : Range{surface - thickness, surface};
        block(name, x, y, z, color);
    }
    float half() const { return half_; }
    Color body() const { return body_; }

    // Stands two boxes on the rail, as long as they are tall. Their inner sides at 0.64 clear the
    // bogies and the steam locomotive's frame, which end at 0.6.
    void wheelPair(float z, float diameter) {
        for (Range x : {Range{0.64f, 0.8f}, Range{-0.8f, -0.64f}})
            block("Wheel", x, {0, diameter}, around(z, diameter), trim::kWheel);
    }
    // The outer ends lie exactly at half_, the same plane as the end faces of the collider set in
    // buildElement(), so coupled elements meet buffer to buffer.
    void buffers() {
        for (Range z : {Range{half_ - 0.15f, half_}, Range{-half_, -half_ + 0.15f}})
            for (float x : {-0.6f, 0.6f})
                block("Buffer", around(x, 0.22f), {0.64f, 0.84f}, z, trim::kFrame);
    }
    // Two-axle bogies near both ends, the underframe the body stands on at 0.88, and buffers.
    void bogiesAndFrame() {
        // A bogie reaches 0.65 either way from its centre, just past its wheels: 0.36 plus a
        // radius of 0.28 is 0.64. The two bogies stay apart only while half_ is above 1.55,
        // because their inner ends lie at half_ - 0.9 - 0.65.
        for (float centre : {half_ - 0.9f, -half_ + 0.9f}) {
            block("Bogie", {-0.6f, 0.6f}, {0.2f, 0.6f}, around(centre, 1.3f), trim::kFrame);
            wheelPair(centre + 0.36f, 0.56f);
            wheelPair(centre - 0.36f, 0.56f);
        }
        // Stops 0.15 short of both ends because the buffers fill that stretch at heights inside
        // its own. The looks that use it start their lowest part at its top, 0.88, so that height
        // cannot change alone.
        block("Underframe", {-0.95f, 0.95f}, {0.6f, 0.88f}, {-half_ + 0.15f, half_ - 0.15f},
              trim::kFrame);
        buffers();
    }

private:
    ObjectList& list_;
    Object& root_;
    float half_;
    Color body_;
};

// Parts at the ends follow h, while the boiler, driving wheels and chimney sit at fixed z. The
// leading wheels reach back to h - 0.85 and the first driving wheels forward to 1.25, so a length
// under 4.2 would make them overlap.
void steamLoco(LookBuilder& b) {
    float h = b.half();
    b.wheelPair(h - 0.55f, 0.6f);
    for (float z : {0.75f, -0.35f, -1.45f}) b.wheelPair(z, 1.0f);
    b.block("Frame", {-0.6f, 0.6f}, {0.6f, 1.0f}, {-h + 0.15f, h - 0.15f}, trim::kFrame);
    b.buffers();
    // Rests on the buffer tops at 0.84 and fills the 0.15 the frame leaves free at the front, so
    // the running plate at 1.0 lies level on both.
    b.block("Buffer Beam", {-0.98f, 0.98f}, {0.84f, 1.0f}, {h - 0.15f, h}, trim::kBufferBeam);
    b.block("Running Plate", {-0.98f, 0.98f}, {1.0f, 1.14f}, {-h + 0.1f, h - 0.1f}, trim::kFrame);
    // Shares the plane -0.75 with the cab and 1.45 with the smokebox; moving either end means
    // moving the neighbour's end too.
    b.block("Boiler", {-0.65f, 0.65f}, {1.14f, 2.34f}, {-0.75f, 1.45f}, b.body());
    b.block("Smokebox", {-0.67f, 0.67f}, {1.14f, 2.4f}, {1.45f, 2.1f}, trim::kFrame);
    b.block("Chimney", {-0.18f, 0.18f}, {2.4f, 3.1f}, around(1.78f, 0.36f), trim::kWheel);
    b.block("Dome", {-0.23f, 0.23f}, {2.34f, 2.68f}, around(0.3f, 0.52f), trim::kBrass);
    b.face("Headlamp", 2.1f, {-0.13f, 0.13f}, {1.85f, 2.07f}, trim::kLamp);
    b.block("Cab", {-0.95f, 0.95f}, {1.14f, 2.84f}, {-h + 0.05f, -0.75f}, b.body());
    b.flanks("Cab Window", 0.95f, {2.1f, 2.56f}, {-1.6f, -1.05f}, trim::kGlass);
    // This wall faces forwards at a negative z, where face() would build backwards into the cab,
    // hence block(). The panes start at 2.4 to stay above the boiler's top at 2.34.
    for (float x : {-0.7f, 0.7f})
        b.block("Cab Front Window", around(x, 0.4f), {2.4f, 2.7f}, {-0.75f, -0.71f}, trim::kGlass);
    // Reaches forward to -0.7 to cover the front panes, which end at -0.71, and out to 1.02 over
    // the side panes, which end at 0.98.
    b.block("Cab Roof", {-1.02f, 1.02f}, {2.84f, 2.96f}, {-h, -0.7f}, trim::kFrame);
}

// Long hood, cab and short hood follow one another along z and meet at 0.6 and 1.7. The cab is
// fixed and the hoods take up the rest, so h must stay above 1.9 for the short hood to have any
// length.
void dieselHood(LookBuilder& b) {
    float h = b.half();
    b.bogiesAndFrame();
    b.block("Walkway", {-1.0f, 1.0f}, {0.88f, 1.02f}, {-h + 0.15f, h - 0.15f}, trim::kFrame);
    // The stripes carry on the walkway at its own height, beginning where it stops at h - 0.15,
    // instead of lying inside it.
    for (Range z : {Range{h - 0.15f, h - 0.05f}, Range{-h + 0.05f, -h + 0.15f}})
        b.block("Hazard Stripe", {-1.0f, 1.0f}, {0.88f, 1.02f}, z, trim::kHazard);
    b.block("Long Hood", {-0.65f, 0.65f}, {1.02f, 2.28f}, {-h + 0.2f, 0.6f}, b.body());
    b.block("Exhaust", {-0.13f, 0.13f}, {2.28f, 2.48f}, around(-0.2f, 0.4f), trim::kWheel);
    b.block("Radiator", {-0.45f, 0.45f}, {2.28f, 2.34f}, around(-1.5f, 0.8f), trim::kFrame);
    b.block("Cab", {-1.0f, 1.0f}, {1.02f, 2.72f}, {0.6f, 1.7f}, b.body());
    b.flanks("Cab Window", 1.0f, {2.1f, 2.5f}, {0.75f, 1.55f}, trim::kGlass);
    b.face("Windscreen", 1.7f, {-0.85f, 0.85f}, {2.05f, 2.5f}, trim::kGlass);
    // A pane facing backwards at a positive z, which face() would push forwards into the cab, so
    // its range is written out. It starts at 2.32 to clear the long hood's top at 2.28.
    b.block("Rear Window", {-0.8f, 0.8f}, {2.32f, 2.6f}, {0.56f, 0.6f}, trim::kGlass);
    b.block("Cab Roof", {-1.05f, 1.05f}, {2.72f, 2.82f}, {0.55f, 1.75f}, trim::kFrame);
    b.block("Short Hood", {-0.65f, 0.65f}, {1.02f, 1.92f}, {1.7f, h - 0.2f}, b.body());
    // The surface is 0.9 although the hood ends at 0.65: the rail stands free above the walkway.
    // It stops at 0.55, short of the cab at 0.6.
    b.flanks("Handrail", 0.9f, {1.5f, 1.55f}, {-h + 0.3f, 0.55f}, trim::kRoof, 0.05f);
}

void electricLoco(LookBuilder& b) {
    float h = b.half();
    b.bogiesAndFrame();
    b.block("Body", {-1.05f, 1.05f}, {0.88f, 2.88f}, {-h + 0.1f, h - 0.1f}, b.body());
    b.flanks("Skirt Stripe", 1.05f, {1.15f, 1.35f}, {-h + 0.15f, h - 0.15f}, trim::kCream);
    for (float z : {-1.0f, 0.0f, 1.0f})
        b.flanks("Side Window", 1.05f, {2.15f, 2.55f}, around(z, 0.55f), trim::kGlass);
    // One loop serves both ends, since face() turns the panels outwards by the sign of `end`.
    for (float end : {h - 0.1f, -h + 0.1f}) {
        b.face("Windscreen", end, {-0.85f, 0.85f}, {2.15f, 2.65f}, trim::kGlass);
        b.face("Headlamp", end, {-0.25f, 0.25f}, {1.45f, 1.6f}, trim::kLamp);
    }
    b.block("Roof", {-0.9f, 0.9f}, {2.88f, 3.02f}, {-h + 0.3f, h - 0.3f}, trim::kRoof);
    b.block("Insulators", {-0.15f, 0.15f}, {3.02f, 3.16f}, around(-1.2f, 0.3f), trim::kCream);
    // The pantograph as a folded arm: up, across, up, and the collector on top.
    b.block("Pantograph Base", {-0.4f, 0.4f}, {3.02f, 3.14f}, {0.6f, 1.2f}, trim::kFrame);
    b.block("Pantograph Arm", {-0.03f, 0.03f}, {3.14f, 3.62f}, {0.62f, 0.68f}, trim::kFrame);
    // Spans 0.62 to 1.2 so that its rear end sits on the lower arm and its front end carries the
    // upper one. Shifting an arm in z means resizing the knee.
    b.block("Pantograph Knee", {-0.03f, 0.03f}, {3.62f, 3.68f}, {0.62f, 1.2f}, trim::kFrame);
    b.block("Pantograph Arm", {-0.03f, 0.03f}, {3.68f, 4.06f}, {1.14f, 1.2f}, trim::kFrame);
    b.block("Collector", {-0.6f, 0.6f}, {4.06f, 4.12f}, {1.1f, 1.24f}, trim::kBrass);
}

void dieselCabUnit(LookBuilder& b) {
    float h = b.half();
    b.bogiesAndFrame();
    b.block("Body", {-1.05f, 1.05f}, {0.88f, 2.82f}, {-h + 0.1f, 1.0f}, b.body());
    // The tall body ends at 1.0 and this lower nose fills the rest up to h - 0.1. Nose and nose
    // top together reach 2.2, which is where the windscreen starts, so the glass clears them.
    b.block("Nose", {-1.0f, 1.0f}, {0.88f, 1.98f}, {1.0f, h - 0.1f}, b.body());
    b.block("Nose Top", {-0.95f, 0.95f}, {1.98f, 2.2f}, {1.0f, 1.6f}, b.body());
    b.face("Windscreen", 1.0f, {-0.85f, 0.85f}, {2.2f, 2.6f}, trim::kGlass);
    b.flanks("Cab Window", 1.05f, {2.2f, 2.55f}, {0.2f, 0.9f}, trim::kGlass);
    b.flanks("Side Stripe", 1.05f, {1.35f, 1.6f}, {-h + 0.2f, 0.95f}, trim::kCream);
    // The nose is 0.05 narrower on each side than the body, so its stripe is a separate panel on
    // its own surface. Both stripes use 1.35 to 1.6, which keeps the band in line.
    b.flanks("Nose Stripe", 1.0f, {1.35f, 1.6f}, {1.0f, h - 0.15f}, trim::kCream);
    b.face("Headlamp", h - 0.1f, {-0.16f, 0.16f}, {1.6f, 1.8f}, trim::kLamp);
    for (float z : {-0.7f, -1.7f})
        b.block("Roof Fan", {-0.35f, 0.35f}, {2.82f, 2.94f}, around(z, 0.7f), trim::kFrame);
}

void coach(LookBuilder& b) {
    float h = b.half();
    b.bogiesAndFrame();
    b.block("Body", {-1.0f, 1.0f}, {0.88f, 2.68f}, {-h + 0.08f, h - 0.08f}, b.body());
    // Ends 0.55 from the coach's ends because the doors, centred at 0.35 and 0.34 wide, reach in
    // to 0.52 on the same surface. A longer band would cut into them.
    b.flanks("Waist Band", 1.0f, {1.6f, 1.74f}, {-h + 0.55f, h - 0.55f}, trim::kCream);
    // Panes 0.44 wide at a step of 0.62 leave 0.18 between them. The outer ones reach 1.15, so
    // they clear the doors while h is at least 1.67.
    for (float z : {-0.93f, -0.31f, 0.31f, 0.93f})
        b.flanks("Window", 1.0f, {1.86f, 2.38f}, around(z, 0.44f), trim::kGlass);
    for (float end : {h - 0.35f, -h + 0.35f})
        b.flanks("Door", 1.0f, {0.95f, 2.45f}, around(end, 0.34f), shade(b.body(), 0.7f));
    b.block("Roof", {-0.95f, 0.95f}, {2.68f, 2.86f}, {-h + 0.05f, h - 0.05f}, trim::kRoof);
    b.block("Roof Crown", {-0.6f, 0.6f}, {2.86f, 2.94f}, {-h + 0.1f, h - 0.1f}, trim::kRoof);
}

void boxcar(LookBuilder& b) {
    float h = b.half();
    b.bogiesAndFrame();
    b.block("Body", {-1.0f, 1.0f}, {0.88f, 2.98f}, {-h + 0.05f, h - 0.05f}, b.body());
    // The inner ribs begin at 1.115, just past the end of the door rail at 1.1. The rail crosses
    // their height on the same surface, so a longer rail would cut into them.
    for (float z : {-1.6f, -1.15f, 1.15f, 1.6f})
        b.flanks("Rib", 1.0f, {0.95f, 2.9f}, around(z, 0.07f), shade(b.body(), 0.8f));
    b.flanks("Sliding Door", 1.0f, {1.0f, 2.6f}, {-0.55f, 0.55f}, shade(b.body(), 0.7f), 0.04f);
    b.flanks("Door Rail", 1.0f, {2.62f, 2.69f}, {-1.1f, 1.1f}, trim::kFrame, 0.05f);
    b.block("Roof", {-1.04f, 1.04f}, {2.98f, 3.08f}, {-h + 0.02f, h - 0.02f}, trim::kFrame);
    // Tops out at 3.14 above the rail, the height the check markers must clear: their bar is
    // centred at 3.3 and 0.12 thick, so it begins at 3.24.
    b.block("Roof Walk", {-0.25f, 0.25f}, {3.08f, 3.14f}, {-h + 0.05f, h - 0.05f}, trim::kLog);
}

void tankWagon(LookBuilder& b) {
    float h = b.half();
    b.bogiesAndFrame();
    for (float z : {0.9f, -0.9f})
        b.block("Saddle", {-0.85f, 0.85f}, {0.88f, 1.18f}, around(z, 0.3f), trim::kFrame);
    // A round tank in three slabs, each resting on the one below.
    Range tank{-h + 0.2f, h - 0.2f};
    b.block("Tank Belly", {-0.6f, 0.6f}, {1.18f, 1.4f}, tank, b.body());
    b.block("Tank", {-0.95f, 0.95f}, {1.4f, 2.3f}, tank, b.body());
    b.block("Tank Crown", {-0.6f, 0.6f}, {2.3f, 2.52f}, tank, b.body());
    // The end plates take their direction from the sign of the tank's ends, so h must stay above
    // 0.2. They keep within the middle slab, which spans 1.4 to 2.3.
    for (float end : {tank.hi, tank.lo})
        b.face("Tank End", end, {-0.7f, 0.7f}, {1.45f, 2.25f}, shade(b.body(), 0.85f));
    b.flanks("Band", 0.95f, {1.4f, 2.3f}, around(0, 0.14f), shade(b.body(), 0.75f));
    b.block("Dome", {-0.31f, 0.31f}, {2.52f, 2.86f}, around(0, 0.62f), shade(b.body(), 0.85f));
    // Stands on the +x side only, so it is a plain block and not a pair of flanks. Starting at z
    // 0.3 keeps it off the band, which ends at 0.07 on the same surface.
    b.block("Ladder", {0.95f, 0.99f}, {1.4f, 2.3f}, {0.3f, 0.66f}, trim::kFrame);
}

void coalHopper(LookBuilder& b) {
    float h = b.half();
    b.bogiesAndFrame();
    Range length{-h + 0.05f, h - 0.05f};
    b.block("Floor", {-1.0f, 1.0f}, {0.88f, 1.0f}, length, b.body());
    for (Range x : {Range{0.88f, 1.0f}, Range{-1.0f, -0.88f}})
        b.block("Side Wall", x, {1.0f, 2.3f}, length, b.body());
    // The end walls fit between the side walls, whose inner faces are at 0.88, so the corners are
    // filled once.
    for (Range z : {Range{length.hi - 0.12f, length.hi}, Range{length.lo, length.lo + 0.12f}})
        b.block("End Wall", {-0.88f, 0.88f}, {1.0f, 2.3f}, z, b.body());
    for (float z : {-0.8f, 0.0f, 0.8f})
        b.flanks("Rib", 1.0f, {1.0f, 2.3f}, around(z, 0.07f), shade(b.body(), 0.7f));
    // Fills the space between the walls exactly, hence the 0.12 of wall thickness taken off both
    // ends. It stops 0.1 below the rim at 2.3, and the heap on top rises 0.15 above it.
    b.block("Coal", {-0.88f, 0.88f}, {1.0f, 2.2f}, {length.lo + 0.12f, length.hi - 0.12f},
            trim::kCoal);
    b.block("Coal Heap", {-0.6f, 0.6f}, {2.2f, 2.45f}, {-h + 0.6f, h - 0.6f}, trim::kCoal);
}

void logFlat(LookBuilder& b) {
    float h = b.half();
    b.bogiesAndFrame();
    b.block("Deck", {-1.0f, 1.0f}, {0.88f, 1.06f}, {-h + 0.05f, h - 0.05f}, b.body());
    for (float z : {-h + 0.5f, -0.5f, 0.5f, h - 0.5f})
        for (Range x : {Range{0.9f, 1.0f}, Range{-1.0f, -0.9f}})
            b.block("Stake", x, {1.06f, 2.16f}, around(z, 0.1f), trim::kFrame);
    struct Log {
        float x, bottom, shorten;
    };
    // Rows of three, two and one, each log 0.54 high, so the bottoms step through 1.06, 1.6 and
    // 2.14. Centres 0.58 apart with a width of 0.56 leave gaps of 0.02, and the outer logs end at
    // 0.86, inside the stakes at 0.9. `shorten` comes off both ends and grows with the row.
    const Log logs[] = {{-0.58f, 1.06f, 0.2f}, {0, 1.06f, 0.2f},    {0.58f, 1.06f, 0.2f},
                        {-0.29f, 1.6f, 0.3f},  {0.29f, 1.6f, 0.3f}, {0, 2.14f, 0.45f}};
    for (const Log& log : logs) {
        Range x = around(log.x, 0.56f), y{log.bottom, log.bottom + 0.54f};
        float end = h - log.shorten;
        b.block("Log", x, y, {-end, end}, trim::kLog);
        for (float face : {end, -end})
            b.face("Log End", face, around(log.x, 0.44f), around(log.bottom + 0.27f, 0.44f),
                   trim::kLogEnd);
    }
}

// A new Shape needs a case here: without one the switch does nothing, and the element has its
// collider but no boxes.
void buildLook(LookBuilder& b, Shape shape) {
    switch (shape) {
        case Shape::SteamLoco:
            steamLoco(b);
            break;
        case Shape::DieselHood:
            dieselHood(b);
            break;
        case Shape::ElectricLoco:
            electricLoco(b);
            break;
        case Shape::DieselCabUnit:
            dieselCabUnit(b);
            break;
        case Shape::Coach:
            coach(b);
            break;
        case Shape::Boxcar:
            boxcar(b);
            break;
        case Shape::TankWagon:
            tankWagon(b);
            break;
        case Shape::CoalHopper:
            coalHopper(b);
            break;
        case Shape::LogFlat:
            logFlat(b);
            break;
    }
}

// Adds the root to the library under idColor, the name elementTemplate() looks up, so call it only
// when that name is not there yet. The boxes go into the same library as children of the root.
Object& buildElement(Engine& engine, const ColouredModel& entry, const std::string& idColor) {
    const ModelEntry& model = *entry.model;
    Object& root = engine.templates().add(idColor);
    root.tag = model.element == LW::Locomotive ? "Locomotive" : "Wagon";
    root.transform().setLocalPosition({0, kMenuRailTop, 0});
    auto& lw = root.addComponent<ControllerLW>();
    lw.ID = model.id;
    lw.idColor = idColor;
    lw.LocomotiveWagon = model.element;
    lw.ability = model.ability;
    // Two heights are in play: the template itself stands at -3.5 for the menu, while posYgame
    // holds -2.975, the rail top of the run.
    lw.posYgame = train_layout::kRunRailTop;
    // A trigger, so elements built on top of each other hear when they come apart; the body's
    // length is buffer to buffer, so coupled elements touch without overlapping.
    auto& collider = root.addComponent<BoxCollider>();
    collider.setTrigger(true);
    // Together with the height of 2.8 this makes the trigger span 0.1 to 2.9 above the rail.
    collider.setCenter({0, 1.5f, 0});
    collider.setSize({2.0f, 2.8f, model.length});
    LookBuilder look(engine.templates(), root, model.length, bodyColor(model, entry.letter));
    buildLook(look, model.shape);
    return root;
}

// A check point, and its marker: a bar across the train just over the highest roof, wider than
// any car, that glows so that the player sees it by day and at night. The run shows it.
Object& checkPoint(Object& train, const char* name, Vec3 at) {
    Object& o = train.createChild(name);
    o.transform().setLocalPosition(at);
    auto& collider = o.addComponent<BoxCollider>();
    collider.setTrigger(true);
    collider.setSize({0.4f, 0.4f, 0.4f});
    // A child of the check point, so it follows the train. Its height is counted from the train's
    // root: 3.3 - 0.675 = 2.625, which is 3.3 above the rail.
    Object& marker = kit::box(train.owner(), std::string(kCheckMarkerName), &o,
                              {0, train_layout::kMarkerAboveRoot, 0}, train_layout::kMarkerSize,
                              train_layout::kMarkerColor);
    marker.getComponent<BoxMesh>()->setGlow(1);
    marker.setActive(false);
    return o;
}

void endMarker(Object& train, const char* name, bool front, Vec3 at) {
    Object& o = train.createChild(name);
    o.transform().setLocalPosition(at);
    auto& collider = o.addComponent<BoxCollider>();
    collider.setTrigger(true);
    collider.setSize({0.3f, 0.3f, 0.1f});
    // Side is what tells the two otherwise equal markers apart: true for the front, false for the
    // back.
    o.addComponent<SettingLengthTrain>().Side = front;
}

Object& trainSound(Object& train) {
    Object& o = train.createChild("Train Sound");
    auto& source = o.addComponent<AudioSource>();
    source.clip = ClipId::RunningRumble;
    source.loop = true;
    source.playOnAwake = true;
    source.setVolume(0.6f);
    // ControllerSounds switches it on once it knows sound is wanted.
    o.setActive(false);
    return o;
}

}  // namespace

MenuTrainPath menuTrainPath() {
    MenuTrainPath path;
    // A heading of length 1 with no vertical part, so the factors below are plain distances and
    // the three points share one height, -3.5 + 0.675 = -2.825.
    path.forward = Quat::yaw(CreatePrefabTrain::kYaw).rotate({0, 0, 1});
    // The first-run train's middle stands 5.9 behind its front: centre it in the camera's view.
    const Vec3 middle{0, kMenuRailTop + kRootAboveRail, 10};
    path.wait = middle + path.forward * 5.9f;
    // Far enough out that the wagons have slid into place before the train comes into view.
    path.start = path.wait - path.forward * 36;
    // From start to end the train covers 36 + 40 = 76 units. addMenuTrack() lays its rails for
    // this span, so longer runs need longer track.
    path.end = path.wait + path.forward * 40;
    return path;
}

Object* elementTemplate(Engine& engine, std::string_view idColor) {
    auto entry = findIdColor(idColor);
    if (!entry) return nullptr;
    std::string name(idColor);
    // Looks up the same name buildElement() registers, which makes repeated calls share one
    // template. An unknown identifier has already returned null above, before anything is added.
    if (Object* existing = engine.templates().get(name)) return existing;
    return &buildElement(engine, *entry, name);
}

std::vector<Ref<Object>> elementTemplates(Engine& engine) {
    std::vector<Ref<Object>> templates;
    for (const std::string& id : allIdColors()) templates.emplace_back(elementTemplate(engine, id));
    return templates;
}

// The first call is the costly one, as it builds whichever element templates are still missing.
// Later calls return the finished "Trains" and change nothing in it.
Object& trainTemplate(Engine& engine) {
    if (Object* existing = engine.templates().get("Trains")) return *existing;
    Object& root = engine.templates().add("Trains");
    const MenuTrainPath path = menuTrainPath();
    auto& train = root.addComponent<MoveTrain>();
    train.prefabs_locomotives_wagons = elementTemplates(engine);
    train.Startpos = path.start;
    train.Bpos = path.wait;
    train.Endpos = path.end;
    train.TrainHornSound = oneShotSoundTemplate(engine, ClipId::Horn);
    root.addComponent<ControllerSounds>()._audio = trainSound(root);
    train.check1 = checkPoint(root, "check1", train_layout::kCheck1);
    train.check2 = checkPoint(root, "check2", train_layout::kCheck2);
    endMarker(root, "Front End", true, train_layout::kFrontMarkerStart);
    endMarker(root, "Back End", false, train_layout::kBackMarkerStart);
    return root;
}

Object& addTrainToMenu(Engine& engine, Scene& scene) {
    Object& maker = scene.create("Create Prefab Train");
    auto& create = maker.addComponent<CreatePrefabTrain>();
    create.TrainPrefab = trainTemplate(engine);
    // Comes from the same function as the template's own Startpos, so the maker and MoveTrain
    // agree on where the train begins.
    create.startpos = menuTrainPath().start;
    return maker;
}

Object& addMenuTrack(Scene& scene) {
    const MenuTrainPath path = menuTrainPath();
    Object& track = scene.create("Menu Track");
    // Centred under the waiting point at rail height, without the 0.675 the train's root adds. The
    // same yaw turns the track's z along the train's path, and 80 units either way cover the 36
    // behind and 40 ahead.
    track.transform().setLocalPosition({path.wait.x, kMenuRailTop, path.wait.z});
    track.transform().setLocalRotation(Quat::yaw(CreatePrefabTrain::kYaw));
    kit::box(scene, "Ballast", &track, {0, -0.3f, 0}, {3.2f, 0.3f, 160}, kit::palette::kGravel);
    // Both ends are included, which makes 81 sleepers. Steps of 2 are exact in float, so the last
    // one lands on 80.
    for (float z = -80; z <= 80; z += 2)
        kit::box(scene, "Sleeper", &track, {0, -0.16f, z}, {2.6f, 0.12f, 0.5f},
                 kit::palette::kSleeper);
    // Centred at -0.075 with a height of 0.15, so the rail's top is exactly y 0 of the track.
    for (float x : {-0.72f, 0.72f})
        kit::box(scene, "Rail", &track, {x, -0.075f, 0}, {0.12f, 0.15f, 160}, kit::palette::kRail);
    return track;
}

}  // namespace rs
