// Laying the track: blocks chosen so that neighbours differ and never close both sides.
#include "run/create_map.h"

#include <algorithm>
#include <iterator>

#include "core/player_state.h"
#include "platform/engine.h"
#include "run/controller_platform.h"

namespace rs {

namespace {

constexpr float kBlockLength = 30;
constexpr float kPieceHeight = -2.3f;
constexpr Vec3 kFirstBlock{10, kPieceHeight, -12};
constexpr Vec3 kFirstPlatform{-10, kPieceHeight, 70};
// A new block is laid as soon as the last one has come this close.
constexpr float kLayBlockBefore = 70;
constexpr int kShortestGap = 65;
constexpr int kLongestGapPastEnd = 95;
constexpr float kRightPlatformX = -10;
constexpr float kLeftPlatformX = -15;
// How many cargo pieces a station shows, by its upgrade level.
constexpr int kCargoByLevel[] = {0, 1, 2, 2, 3, 4};

ChoisePlatform::side sideOf(const Object* block) {
    const auto* choice = block ? block->getComponent<ChoisePlatform>() : nullptr;
    return choice ? choice->Side : ChoisePlatform::LeftRight;
}

// A block free only on the left next to one free only on the right would leave a platform
// straddling them no side to stand on.
bool sidesClash(ChoisePlatform::side a, ChoisePlatform::side b) {
    return (a == ChoisePlatform::Left && b == ChoisePlatform::Right) ||
           (a == ChoisePlatform::Right && b == ChoisePlatform::Left);
}

int cargoShown(int level) {
    constexpr int kLevels = static_cast<int>(std::size(kCargoByLevel));
    return level >= 0 && level < kLevels ? kCargoByLevel[level] : 0;
}

}  // namespace

void CreateMap::start() {
    if (forest_maps.empty()) {
        engine().log().error("CreateMap: no map block templates, no track is laid");
    } else {
        int a = engine().random().range(0, static_cast<int>(forest_maps.size()));
        Num_Map = a;
        Num_Map_Old = a;
        if (forest_maps[a]) map_created = lay(*forest_maps[a], kFirstBlock, {});
    }
    if (platforms.empty() || !platforms[0]) {
        engine().log().error("CreateMap: no platform templates, no platform is laid");
        return;
    }
    // The run always opens on the roomiest platform, whatever the difficulty says.
    Object& first = lay(*platforms[0], kFirstPlatform, {});
    platforms_level(first);
    platform_created = first;
}

void CreateMap::update() {
    if (map_created && map_created->transform().position().z < kLayBlockBefore) createMap();
    if (ControllerPlatform::createPlatform) createPlatform();
}

void CreateMap::createMap() {
    if (forest_maps.empty() || !map_created) return;
    Num_Map = drawNextBlock();
    Num_Map_Old = Num_Map;
    Object* original = forest_maps[Num_Map].get();
    if (!original) return;
    Vec3 position = map_created->transform().position();
    map_created = lay(*original, {kFirstBlock.x, kPieceHeight, position.z + kBlockLength}, {});
}

int CreateMap::drawNextBlock() {
    if (!anyBlockMayFollow()) return fallbackBlock();
    int count = static_cast<int>(forest_maps.size());
    int a = engine().random().range(0, count);
    while (!mayFollow(a)) a = engine().random().range(0, count);
    return a;
}

bool CreateMap::mayFollow(int candidate) const {
    return candidate != Num_Map_Old &&
           !sidesClash(sideOf(map_created.get()), sideOf(forest_maps[candidate].get()));
}

bool CreateMap::anyBlockMayFollow() const {
    for (int i = 0; i < static_cast<int>(forest_maps.size()); ++i)
        if (mayFollow(i)) return true;
    return false;
}

// Broken data would otherwise draw forever: the track goes on, breaking the rules, and says so.
int CreateMap::fallbackBlock() {
    if (!reportedBrokenBlocks) {
        engine().log().error(
            "CreateMap: no map block may follow the last one; the blocks' sides need fixing");
        reportedBrokenBlocks = true;
    }
    int count = static_cast<int>(forest_maps.size());
    if (count < 2) return 0;
    int a = engine().random().range(0, count - 1);
    return a >= Num_Map_Old ? a + 1 : a;
}

void CreateMap::createPlatform() {
    ControllerPlatform::createPlatform = false;
    if (platforms.empty()) return;
    bool onLeft = engine().random().range(0, 2) == 1;
    int last = static_cast<int>(platforms.size()) - 1;
    Object* original = platforms[std::clamp(numPlatform, 0, last)].get();
    int gap = engine().random().range(kShortestGap, kLongestGapPastEnd);
    if (!original) return;
    // Without a last platform the next one is measured from the train.
    float lastZ = platform_created ? platform_created->transform().position().z : 0;
    Vec3 position{onLeft ? kLeftPlatformX : kRightPlatformX, kPieceHeight,
                  lastZ + static_cast<float>(gap)};
    Object& platform = lay(*original, position, Quat::yaw(onLeft ? 180.0f : 0.0f));
    platforms_level(platform);
    platform_created = platform;
}

void CreateMap::platforms_level(Object& platform) {
    Object* cargo = platform.findChild("Cargo");
    if (!cargo) return;
    int level = engine().store().getInt(keys::kForest);
    storedValueInRange(level, keys::kForest, 0, kMaxStationLevel, engine().log());
    auto shown = static_cast<std::size_t>(cargoShown(level));
    std::size_t pieces = std::min(shown, cargo->children().size());
    for (std::size_t i = 0; i < pieces; ++i) cargo->child(i)->setActive(true);
}

Object& CreateMap::lay(const Object& original, Vec3 position, Quat rotation) {
    Object& piece = engine().instantiate(original, position, rotation);
    // Parented after the copy so the piece keeps the world place it was laid at.
    if (map_move) piece.setParent(map_move.get(), true);
    return piece;
}

void CreateMap::fields(FieldVisitor& v) {
    v.field("forest_maps", forest_maps);
    v.field("platforms", platforms);
    v.field("map_move", map_move);
    v.field("numPlatform", numPlatform);
    v.field("platform_created", platform_created);
    v.field("map_created", map_created);
    v.field("Num_Map", Num_Map);
    v.field("Num_Map_Old", Num_Map_Old);
}

}  // namespace rs
