// The look and layout of the track: map blocks, platforms, and where the clean-up volume stands.
#include "scenes/track_templates.h"

#include <span>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/mesh.h"
#include "run/check_points.h"
#include "run/create_map.h"
#include "run/destroy_all_objects.h"
#include "run/destroy_obj_in_zone_platform.h"
#include "scenes/scene_kit.h"
#include "scenes/scenery.h"

namespace rs {

namespace {

// ---- Tuning ---------------------------------------------------------------------------------

// Blocks are laid at x = 10 with the track at world x = -12.5.
constexpr float kBlockLength = 30;
constexpr float kTrackInBlock = -22.5f;
constexpr float kGroundTop = -1.1f;  // the grass surface, in a block's own frame
constexpr float kGroundWidth = 70;   // wide enough that no edge shows far ahead
constexpr float kGravelWidth = 3.2f;
constexpr int kSleepers = 15;
constexpr Vec3 kSleeperSize{2.6f, 0.12f, 0.5f};
constexpr float kRailGauge = 1.44f;

// A platform's own frame has the track 2.5 units to its -x side, on whichever side it stands.
constexpr float kTrackInPlatform = -2.5f;
constexpr float kDeckNearEdge = -0.8f;  // 1.7 from the track: clear of the trains
constexpr float kDeckFarEdge = 2.0f;
constexpr float kDeckHeight = 1.1f;  // from the grass to the top, at the platform's origin
constexpr float kShelterX = 1.7f;
constexpr float kShelterHeight = 2.7f;
constexpr float kPlatformLanternInFromEnd = 1.2f;
constexpr float kZoneHeight = 6;
constexpr float kZoneWidth = 2.4f;
// A platform's surroundings: its deck and a little around, not the track nor the far scenery.
constexpr float kSurroundNear = -0.9f;
constexpr float kSurroundFar = 2.5f;
constexpr float kSurroundTop = 4.2f;
// A blocked side of a block: where a platform's deck would stand, over the block's whole length.
constexpr float kBlockedFrom = 1.6f, kBlockedTo = 5.0f;

// Removes pieces once even a 30-long block has gone behind the camera (which stands at z -7 or
// further back): its front edge is at -19 when its collider touches this volume.
constexpr Vec3 kCleanUpCenter{-12.5f, 0, -50};
constexpr Vec3 kCleanUpSize{300, 120, 2};

namespace colour {
constexpr Color kGrass = kit::palette::kGrass;
constexpr Color kGravel = kit::palette::kGravel;
constexpr Color kSleeper = kit::palette::kSleeper;
constexpr Color kRail = kit::palette::kRail;
constexpr Color kTrunk{0.45f, 0.32f, 0.2f, 1};
constexpr Color kLeaves{0.3f, 0.6f, 0.25f, 1};
constexpr Color kPineNeedles{0.16f, 0.42f, 0.24f, 1};
constexpr Color kBush{0.36f, 0.66f, 0.3f, 1};
constexpr Color kCottageWall{0.96f, 0.9f, 0.76f, 1};
constexpr Color kCottageRoof{0.78f, 0.3f, 0.24f, 1};
constexpr Color kBarnWall{0.7f, 0.2f, 0.16f, 1};
constexpr Color kBarnRoof{0.35f, 0.3f, 0.3f, 1};
constexpr Color kDoor{0.4f, 0.26f, 0.16f, 1};
constexpr Color kWater{0.3f, 0.56f, 0.85f, 1};
constexpr Color kReed{0.55f, 0.62f, 0.3f, 1};
constexpr Color kFence{0.86f, 0.8f, 0.68f, 1};
constexpr Color kCrops{0.86f, 0.74f, 0.3f, 1};
constexpr Color kDeck{0.72f, 0.7f, 0.66f, 1};
constexpr Color kStopMarking{1.0f, 0.84f, 0.1f, 1};
constexpr Color kShelter{0.25f, 0.45f, 0.62f, 1};
constexpr Color kSignPost{0.3f, 0.3f, 0.34f, 1};
constexpr Color kSignBoard{0.15f, 0.35f, 0.75f, 1};
constexpr Color kCrate{0.7f, 0.52f, 0.3f, 1};
constexpr Color kBarrel{0.5f, 0.3f, 0.22f, 1};
}  // namespace colour

enum class Piece { Tree, Pine, Bush, Cottage, Barn, Pond, Fence, Crops };

// A piece of scenery: `dx` from the track (+ is right as the train sees it), `z` within the
// block, `size` its overall width, height and length.
struct Placement {
    Piece piece;
    float dx, z;
    Vec3 size;
    // Stands where a platform may: the platform hides it while they overlap.
    bool inTheWay = false;
};

constexpr Placement kMeadow[] = {
    {Piece::Tree, -7, -9, {2.2f, 4.5f, 2.2f}},      {Piece::Tree, -10, 4, {2.6f, 5.5f, 2.6f}},
    {Piece::Tree, 8, 9, {2.4f, 5, 2.4f}},           {Piece::Tree, 11, -5, {2, 4, 2}},
    {Piece::Bush, 3.2f, -4, {1.4f, 1, 1.6f}, true}, {Piece::Tree, -3.4f, 8, {1.6f, 3, 1.6f}, true},
    {Piece::Fence, 6.5f, 0, {0.1f, 1, 26}},         {Piece::Pond, -14, -2, {6, 0, 8}},
};

constexpr Placement kVillage[] = {
    {Piece::Cottage, 5.5f, -6, {4.5f, 2.6f, 6}}, {Piece::Cottage, 6, 7, {4, 2.4f, 5}},
    {Piece::Tree, -7, -10, {2.2f, 4.5f, 2.2f}},  {Piece::Tree, -9, 2, {2.6f, 5, 2.6f}},
    {Piece::Tree, -7.5f, 11, {2, 4, 2}},         {Piece::Bush, -3.6f, -1, {1.2f, 0.9f, 1.8f}, true},
    {Piece::Fence, -12, 0, {0.1f, 1, 26}},
};

constexpr Placement kPond[] = {
    {Piece::Pond, -6, 0, {6, 0, 14}},          {Piece::Tree, -11, -8, {2.4f, 5, 2.4f}},
    {Piece::Tree, -12, 9, {2.2f, 4.5f, 2.2f}}, {Piece::Tree, 3.4f, -7, {1.6f, 3, 1.6f}, true},
    {Piece::Tree, 8, 2, {2.6f, 5, 2.6f}},      {Piece::Tree, 10, -10, {2.2f, 4.5f, 2.2f}},
    {Piece::Bush, 7, 11, {1.6f, 1.1f, 2}},
};

constexpr Placement kFarm[] = {
    {Piece::Barn, 6.5f, 2, {5, 3.4f, 8}},          {Piece::Fence, 3.6f, 0, {0.1f, 1, 28}},
    {Piece::Crops, 11, 0, {1, 0.5f, 24}},          {Piece::Crops, 12.8f, 0, {1, 0.5f, 24}},
    {Piece::Crops, 14.6f, 0, {1, 0.5f, 24}},       {Piece::Tree, -8, -6, {2.4f, 5, 2.4f}},
    {Piece::Tree, -10, 8, {2.2f, 4.5f, 2.2f}},     {Piece::Bush, -3.2f, 5, {1.4f, 1, 1.4f}, true},
    {Piece::Bush, -6.5f, -12, {1.6f, 1.2f, 1.6f}},
};

constexpr Placement kWoods[] = {
    {Piece::Pine, -3.8f, -11, {1.8f, 6, 1.8f}},    {Piece::Pine, -4.5f, -3, {2, 7, 2}},
    {Piece::Pine, -3.6f, 5, {1.8f, 6, 1.8f}},      {Piece::Pine, -4.2f, 12, {1.9f, 6.5f, 1.9f}},
    {Piece::Pine, -8, 0, {2.2f, 7, 2.2f}},         {Piece::Pine, -10, -8, {2, 6, 2}},
    {Piece::Bush, 3.4f, 9, {1.4f, 1, 1.6f}, true}, {Piece::Tree, 8, -6, {2.4f, 5, 2.4f}},
    {Piece::Fence, 6.5f, 0, {0.1f, 1, 26}},
};

struct BlockLayout {
    std::string_view name;
    ChoisePlatform::side side;  // the side left free for platforms
    std::span<const Placement> scenery;
};

// No block follows itself, nor a Left one a Right one: keep a LeftRight block, or a second
// block of the same side, for every block to have one that may follow it.
constexpr BlockLayout kBlocks[] = {
    {"Block Meadow", ChoisePlatform::LeftRight, kMeadow},
    {"Block Village", ChoisePlatform::Left, kVillage},
    {"Block Pond", ChoisePlatform::Right, kPond},
    {"Block Farm", ChoisePlatform::Left, kFarm},
    {"Block Woods", ChoisePlatform::Right, kWoods},
};

struct PlatformLayout {
    std::string_view name;
    float zoneLength;  // the stopping zone along the track
    float deckLength;
};

constexpr PlatformLayout kPlatforms[] = {
    {"Platform Long", 14, 20},
    {"Platform Medium", 11, 17},
    {"Platform Short", 9, 15},
    {"Platform Tiny", 7.5f, 13},
};

// The station's cargo, in the order upgrades show it: at either end of the deck (`end` -1 or
// +1), `inFromEnd` from it.
struct CargoPiece {
    std::string_view name;
    float end, inFromEnd;
    Vec3 size;
    Color color;
};

constexpr float kCargoX = 0.45f;  // between the stop marking and the shelter
constexpr CargoPiece kCargo[] = {
    {"Crate", -1, 0.8f, {0.9f, 0.9f, 0.9f}, colour::kCrate},
    {"Barrel", -1, 2.0f, {0.7f, 1.0f, 0.7f}, colour::kBarrel},
    {"Crate", 1, 2.0f, {0.8f, 0.8f, 0.8f}, colour::kCrate},
    {"Barrel", 1, 0.8f, {0.7f, 1.0f, 0.7f}, colour::kBarrel},
};

// ---- Map blocks -----------------------------------------------------------------------------

// A point `lift` above the grass, `dx` from the track.
Vec3 besideTrack(float dx, float lift, float z) {
    return {kTrackInBlock + dx, kGroundTop + lift, z};
}

// A box standing on the grass (or `lift` above it).
Object& standing(Object& block, std::string name, float dx, float z, Vec3 size, Color color,
                 float lift = 0) {
    Vec3 position = besideTrack(dx, lift + size.y / 2, z);
    return kit::box(block.owner(), std::move(name), &block, position, size, color);
}

// Gives a box a solid body of its own size, so the platform's surroundings feel it.
Object& solid(Object& box) {
    box.addComponent<BoxCollider>().setSize(box.getComponent<BoxMesh>()->size());
    return box;
}

void addTrackBed(Object& block) {
    ObjectList& list = block.owner();
    kit::box(list, "Ground", &block, besideTrack(0, -0.2f, 0), {kGroundWidth, 0.4f, kBlockLength},
             colour::kGrass);
    kit::box(list, "Gravel", &block, besideTrack(0, 0.05f, 0), {kGravelWidth, 0.2f, kBlockLength},
             colour::kGravel);
    float spacing = kBlockLength / static_cast<float>(kSleepers);
    for (int i = 0; i < kSleepers; ++i) {
        float z = -kBlockLength / 2 + spacing * (static_cast<float>(i) + 0.5f);
        kit::box(list, "Sleeper", &block, besideTrack(0, 0.2f, z), kSleeperSize, colour::kSleeper);
    }
    for (float dx : {-kRailGauge / 2, kRailGauge / 2})
        kit::box(list, "Rail", &block, besideTrack(dx, 0.35f, 0), {0.12f, 0.15f, kBlockLength},
                 colour::kRail);
}

void addTree(Object& block, const Placement& p, Color crown, float trunkShare) {
    float trunkHeight = p.size.y * trunkShare;
    Object& trunk =
        standing(block, "Trunk", p.dx, p.z, {0.35f, trunkHeight, 0.35f}, colour::kTrunk);
    Object& leaves = standing(block, "Crown", p.dx, p.z,
                              {p.size.x, p.size.y - trunkHeight, p.size.z}, crown, trunkHeight);
    if (p.inTheWay) {
        solid(trunk);
        solid(leaves);
    }
}

void addHouse(Object& block, const Placement& p, Color wall, Color roof) {
    Object& walls = standing(block, "House", p.dx, p.z, p.size, wall);
    Object& top = standing(block, "Roof", p.dx, p.z, {p.size.x + 0.5f, 0.9f, p.size.z + 0.5f}, roof,
                           p.size.y);
    // The door faces the track.
    float doorDx = p.dx + (p.dx > 0 ? -1.0f : 1.0f) * (p.size.x / 2 + 0.03f);
    standing(block, "Door", doorDx, p.z, {0.1f, 1.6f, 1}, colour::kDoor);
    if (p.inTheWay) {
        solid(walls);
        solid(top);
    }
}

void addPond(Object& block, const Placement& p) {
    standing(block, "Pond", p.dx, p.z, {p.size.x, 0.05f, p.size.z}, colour::kWater, -0.02f);
    float reedDx = p.dx + p.size.x / 2 - 0.4f;
    for (float z : {p.z - p.size.z / 3, p.z + p.size.z / 4})
        standing(block, "Reeds", reedDx, z, {0.5f, 0.9f, 0.8f}, colour::kReed);
}

void addFence(Object& block, const Placement& p) {
    standing(block, "Fence Rail", p.dx, p.z, {0.08f, 0.12f, p.size.z}, colour::kFence,
             p.size.y * 0.6f);
    for (float z : {p.z - p.size.z / 2, p.z, p.z + p.size.z / 2})
        standing(block, "Fence Post", p.dx, z, {0.15f, p.size.y, 0.15f}, colour::kFence);
}

void addScenery(Object& block, const Placement& p) {
    switch (p.piece) {
        case Piece::Tree:
            addTree(block, p, colour::kLeaves, 0.4f);
            break;
        case Piece::Pine:
            addTree(block, p, colour::kPineNeedles, 0.25f);
            break;
        case Piece::Cottage:
            addHouse(block, p, colour::kCottageWall, colour::kCottageRoof);
            break;
        case Piece::Barn:
            addHouse(block, p, colour::kBarnWall, colour::kBarnRoof);
            break;
        case Piece::Pond:
            addPond(block, p);
            break;
        case Piece::Fence:
            addFence(block, p);
            break;
        case Piece::Bush: {
            Object& bush = standing(block, "Bush", p.dx, p.z, p.size, colour::kBush);
            if (p.inTheWay) solid(bush);
            break;
        }
        case Piece::Crops:
            standing(block, "Crops", p.dx, p.z, p.size, colour::kCrops);
            break;
    }
}

// Marks the side a platform may not stand on, along the whole block.
void addBlockedSide(Object& block, ChoisePlatform::side freeSide) {
    if (freeSide == ChoisePlatform::LeftRight) return;
    float sign = freeSide == ChoisePlatform::Left ? 1.0f : -1.0f;
    Object& spot = block.createChild("Blocked Side");
    spot.tag = "Map";
    spot.transform().setLocalPosition(besideTrack(sign * (kBlockedFrom + kBlockedTo) / 2, 0.6f, 0));
    auto& collider = spot.addComponent<BoxCollider>();
    collider.setSize({kBlockedTo - kBlockedFrom, 1.2f, kBlockLength});
    collider.setTrigger(true);
}

Object& buildBlock(TemplateLibrary& library, const BlockLayout& layout) {
    Object& block = library.add(std::string(layout.name));
    block.tag = "Map_Block";
    // Spans the whole block low over the ground, so the clean-up volume takes it as one piece.
    auto& span = block.addComponent<BoxCollider>();
    span.setCenter(besideTrack(0, 0.5f, 0));
    span.setSize({kGroundWidth, 1, kBlockLength});
    span.setTrigger(true);
    block.addComponent<ChoisePlatform>().Side = layout.side;
    addTrackBed(block);
    for (const Placement& p : layout.scenery) addScenery(block, p);
    addBlockLanterns(block, layout.name, kTrackInBlock, kGroundTop);
    addBlockedSide(block, layout.side);
    return block;
}

// ---- Platforms ------------------------------------------------------------------------------

// A box standing on the platform's deck (or on the grass when `base` is below the deck top).
Object& onPlatform(Object& parent, std::string name, Vec3 base, Vec3 size, Color color) {
    Vec3 position{base.x, base.y + size.y / 2, base.z};
    return kit::box(parent.owner(), std::move(name), &parent, position, size, color);
}

void addDeck(Object& platform, float deckLength) {
    float width = kDeckFarEdge - kDeckNearEdge;
    onPlatform(platform, "Deck", {(kDeckNearEdge + kDeckFarEdge) / 2, -kDeckHeight, 0},
               {width, kDeckHeight, deckLength}, colour::kDeck);
}

void addShelter(Object& platform, float deckLength) {
    float postZ = deckLength * 0.2f;
    for (float z : {-postZ, postZ})
        onPlatform(platform, "Shelter Post", {kShelterX, 0, z}, {0.2f, kShelterHeight, 0.2f},
                   colour::kShelter);
    onPlatform(platform, "Shelter Roof", {kShelterX - 0.6f, kShelterHeight, 0},
               {2.2f, 0.2f, deckLength * 0.5f}, colour::kShelter);
}

void addSign(Object& platform, float deckLength) {
    float z = deckLength / 2 - 1.2f;
    onPlatform(platform, "Sign Post", {kShelterX, 0, z}, {0.12f, 2.2f, 0.12f}, colour::kSignPost);
    onPlatform(platform, "Sign", {kShelterX, 2.2f, z}, {0.1f, 0.6f, 1.6f}, colour::kSignBoard);
}

// The station lamp, at the other end of the deck from the sign.
void addPlatformLantern(Object& platform, float deckLength) {
    float z = -(deckLength / 2 - kPlatformLanternInFromEnd);
    addLantern(platform.owner(), &platform, {kShelterX, 0, z}, true);
}

void addStoppingZone(Object& platform, float zoneLength) {
    Object& zone = platform.createChild(std::string(kStoppingZoneName));
    zone.transform().setLocalPosition({kTrackInPlatform, kZoneHeight / 2 - kDeckHeight - 0.5f, 0});
    auto& collider = zone.addComponent<BoxCollider>();
    collider.setSize({kZoneWidth, kZoneHeight, zoneLength});
    collider.setTrigger(true);
    // The line along the deck edge shows the player where the train is to stand. It is the one
    // thing to aim at, and stops come fast at dusk and at night: it glows, so it reads at every
    // hour.
    Object& line = onPlatform(platform, "Stop Marking", {kDeckNearEdge + 0.2f, 0, 0},
                              {0.25f, 0.03f, zoneLength}, colour::kStopMarking);
    line.getComponent<BoxMesh>()->setGlow(1);
}

// Four pieces, shown one by one as the station is upgraded; all hidden in the template.
void addCargo(Object& platform, float deckLength) {
    Object& cargo = platform.createChild("Cargo");
    for (const CargoPiece& piece : kCargo) {
        float z = piece.end * (deckLength / 2 - piece.inFromEnd);
        onPlatform(cargo, std::string(piece.name), {kCargoX, 0, z}, piece.size, piece.color)
            .setActive(false);
    }
}

Object& buildPlatform(TemplateLibrary& library, const PlatformLayout& layout) {
    Object& platform = library.add(std::string(layout.name));
    platform.tag = "Map_Block";
    platform.addComponent<DestroyObjInZonePlatform>();
    auto& surroundings = platform.addComponent<BoxCollider>();
    surroundings.setCenter(
        {(kSurroundNear + kSurroundFar) / 2, (kSurroundTop - kDeckHeight) / 2, 0});
    surroundings.setSize(
        {kSurroundFar - kSurroundNear, kSurroundTop + kDeckHeight, layout.deckLength + 1});
    surroundings.setTrigger(true);
    addDeck(platform, layout.deckLength);
    addShelter(platform, layout.deckLength);
    addSign(platform, layout.deckLength);
    addPlatformLantern(platform, layout.deckLength);
    addStoppingZone(platform, layout.zoneLength);
    addCargo(platform, layout.deckLength);
    return platform;
}

}  // namespace

TrackTemplates buildTrackTemplates(Engine& engine) {
    TemplateLibrary& library = engine.templates();
    TrackTemplates out;
    for (const BlockLayout& layout : kBlocks) {
        Object* existing = library.get(layout.name);
        out.blocks.emplace_back(existing ? *existing : buildBlock(library, layout));
    }
    for (const PlatformLayout& layout : kPlatforms) {
        Object* existing = library.get(layout.name);
        out.platforms.emplace_back(existing ? *existing : buildPlatform(library, layout));
    }
    return out;
}

void addTrack(Engine& engine, Scene& scene, Object& mapMove) {
    TrackTemplates templates = buildTrackTemplates(engine);
    auto& builder = scene.create("Create Map").addComponent<CreateMap>();
    builder.forest_maps = std::move(templates.blocks);
    builder.platforms = std::move(templates.platforms);
    builder.map_move = mapMove;

    Object& cleanUp = scene.create("Destroy all objects");
    cleanUp.transform().setLocalPosition(kCleanUpCenter);
    auto& volume = cleanUp.addComponent<BoxCollider>();
    volume.setSize(kCleanUpSize);
    volume.setTrigger(true);
    cleanUp.addComponent<Destroy_all_objects>();
}

}  // namespace rs
