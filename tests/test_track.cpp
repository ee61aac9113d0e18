// The track ahead of the train: blocks and platforms laid, platforms making room, pieces cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/collider.h"
#include "platform/mesh.h"
#include "run/controller_platform.h"
#include "run/create_map.h"
#include "run/destroy_all_objects.h"
#include "run/destroy_obj_in_zone_platform.h"
#include "scenes/track_templates.h"

namespace rs {
namespace {

using testing::EngineFixture;

// The turn about the vertical axis, in degrees within (-180, 180].
float yawOf(const Object& o) {
    // Turning the forward direction and taking atan2 of x and z ignores tilt. A half turn gives
    // about (0, 0, -1), which rounding can report as either 180 or -180.
    Vec3 ahead = o.transform().rotation().rotate({0, 0, 1});
    return std::atan2(ahead.x, ahead.z) / kDegToRad;
}

bool turnedAround(const Object& o) {
    return std::abs(std::abs(yawOf(o)) - 180) < 0.01f;
}

bool facingAhead(const Object& o) {
    return std::abs(yawOf(o)) < 0.01f;
}

// Counts direct children by their own switch, so grandchildren do not add to the number.
int activeChildren(const Object& o) {
    return static_cast<int>(std::count_if(o.children().begin(), o.children().end(),
                                          [](const Object* c) { return c->activeSelf(); }));
}

// Captured lines pile up until cleared, so a test that counts per case must empty the capture
// first.
int errorLines(const LogCapture& capture) {
    return static_cast<int>(
        std::count_if(capture.lines.begin(), capture.lines.end(),
                      [](const auto& l) { return l.first == LogLevel::Error; }));
}

// Runs the real builder against a map that the tests scroll by hand. startTrack must come first,
// since the helpers read the pointers it sets. After that a test alternates between changing
// something (scrolling, raising the request flag) and running frames, because the builder reacts
// only while frames run.
class TrackTest : public ::testing::Test, public EngineFixture {
protected:
    // The request flag is static and outlives the scene. Clearing it before and after keeps an
    // unanswered request from laying an extra platform in the next test.
    TrackTest() { ControllerPlatform::createPlatform = false; }
    ~TrackTest() override { ControllerPlatform::createPlatform = false; }

    // A scene with a plain "Map Move" and the real track; `adjust` edits the builder before its
    // first frame.
    void startTrack(const std::function<void(CreateMap&)>& adjust = {}, Vec3 mapMoveAt = {}) {
        // The place is captured by value because the lambda is stored with the engine and runs
        // later, when the scene loads.
        engine.registerScene("Track", [mapMoveAt](Engine& e, Scene& scene) {
            Object& map = scene.create("Map Move");
            map.transform().setLocalPosition(mapMoveAt);
            addTrack(e, scene, map);
        });
        engine.loadSceneNow("Track");
        mapMove = engine.scene().findAny("Map Move");
        builder = engine.scene().findComponent<CreateMap>();
        if (adjust) adjust(*builder);
    }
    // Picks the map's children by a component that only one kind of piece carries. Destroyed
    // pieces can stay in the child list for a while, so those pending removal are skipped. The
    // result keeps child order, and tests rely on that being the order of laying: front is oldest,
    // back is newest.
    template <class Marker>
    std::vector<Object*> laid() const {
        std::vector<Object*> out;
        for (Object* child : mapMove->children())
            if (!child->pendingRemoval() && child->getComponent<Marker>()) out.push_back(child);
        return out;
    }
    std::vector<Object*> blocks() const { return laid<ChoisePlatform>(); }
    std::vector<Object*> platforms() const { return laid<DestroyObjInZonePlatform>(); }
    // The train stands still and the world comes to it, so moving forward lowers the map's z and
    // carries all laid pieces along.
    void scroll(float distance) {
        Transform& t = mapMove->transform();
        t.setLocalPosition(t.localPosition() - Vec3{0, 0, distance});
    }
    // Scrolls one block length a frame for `count` frames and returns the blocks laid, in order;
    // those far behind are removed on the way to keep the scene small.
    std::vector<std::string> layBlocks(int count) {
        std::vector<std::string> names;
        // Serial numbers rise with creation, so a block above the last one recorded is new.
        // Starting from 0 also reports the opening blocks, which is why the result can be longer
        // than `count`.
        long long lastSerial = 0;
        for (int i = 0; i < count; ++i) {
            scroll(30);
            frames(1);
            for (Object* block : blocks()) {
                if (block->serial() > lastSerial) {
                    names.push_back(block->name);
                    lastSerial = block->serial();
                }
                // At 30 units long, a block centred below -100 ends before -85, far behind the
                // train. The loop walks a copy of the list, so destroying here does not disturb
                // it.
                if (block->transform().position().z < -100) block->destroy();
            }
        }
        return names;
    }

    // Both point into the loaded scene and are set anew by startTrack, so a pointer kept from an
    // earlier call must not be used.
    Object* mapMove = nullptr;
    CreateMap* builder = nullptr;
};

// The difficulty is set to 3, yet the opening platform must still be the first in the list:
// difficulty applies only to platforms requested later.
TEST_F(TrackTest, TheRunOpensWithFourBlocksEndToEndAndTheRoomiestPlatform) {
    // Map Move stands off the origin: pieces are laid at world places, then kept there.
    startTrack([](CreateMap& map) { map.numPlatform = 3; }, {2, 1, -5});
    // One frame lays only two blocks; the other two follow over the next frames.
    frames(1);
    ASSERT_EQ(blocks().size(), 2u);
    // Checked before the first fixed step, which may move it off a blocked spot.
    ASSERT_EQ(platforms().size(), 1u);
    Object& first = *platforms()[0];
    EXPECT_EQ(first.name, builder->platforms[0]->name);
    Vec3 at = first.transform().position();
    EXPECT_NEAR(at.x, -10, 1e-4);
    EXPECT_NEAR(at.y, -2.3, 1e-4);
    EXPECT_NEAR(at.z, 70, 1e-4);
    EXPECT_TRUE(facingAhead(first));
    frames(22);
    std::vector<Object*> laidBlocks = blocks();
    ASSERT_EQ(laidBlocks.size(), 4u);
    // With the last block at 48, below the limit of 70, one more is laid at 78. That is past the
    // limit, so laying stops at four until the map scrolls.
    const float expectedZ[] = {-12, 18, 48, 78};
    for (std::size_t i = 0; i < 4; ++i) {
        Vec3 blockAt = laidBlocks[i]->transform().position();
        EXPECT_NEAR(blockAt.x, 10, 1e-4);
        EXPECT_NEAR(blockAt.y, -2.3, 1e-4);
        EXPECT_NEAR(blockAt.z, expectedZ[i], 1e-4);
    }
    // No request was raised, so the extra frames must not have added a platform.
    EXPECT_EQ(platforms().size(), 1u);
}

TEST_F(TrackTest, NoBlockFollowsItselfNorDoesLeftMeetRight) {
    // Laid blocks keep their template's name, so the side of each can be looked up by name
    // afterwards.
    std::map<std::string, ChoisePlatform::side> sideOf;
    for (const Ref<Object>& block : buildTrackTemplates(engine).blocks)
        sideOf[block->name] = block->getComponent<ChoisePlatform>()->Side;
    for (std::uint64_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        engine.random().setSeed(seed);
        startTrack();
        // A run this long lets every template turn up, which the size check below depends on, and
        // gives the follower rules many pairs to fail on.
        std::vector<std::string> names = layBlocks(300);
        ASSERT_GE(names.size(), 300u);
        std::set<std::string> seen(names.begin(), names.end());
        EXPECT_EQ(seen.size(), sideOf.size()) << "every block shows up";
        for (std::size_t i = 1; i < names.size(); ++i) {
            SCOPED_TRACE(names[i - 1] + " then " + names[i]);
            ASSERT_NE(names[i], names[i - 1]);
            // Only direct neighbours matter: Left, then LeftRight, then Right is allowed, because
            // the middle block is open on both sides.
            auto a = sideOf[names[i - 1]], b = sideOf[names[i]];
            EXPECT_FALSE(a == ChoisePlatform::Left && b == ChoisePlatform::Right);
            EXPECT_FALSE(a == ChoisePlatform::Right && b == ChoisePlatform::Left);
        }
    }
}

// A step of 1.7 does not divide 30, so the limit is crossed by a different amount each time.
// Spacing stays exact only if a new block is placed from the last one, not at a fixed spot.
TEST_F(TrackTest, BlocksStayExactlyOneLengthApartWhileTheMapScrolls) {
    startTrack();
    for (int i = 0; i < 200; ++i) {
        scroll(1.7f);
        frames(1);
    }
    std::vector<Object*> laidBlocks = blocks();
    ASSERT_GE(laidBlocks.size(), 4u);
    for (std::size_t i = 1; i < laidBlocks.size(); ++i)
        EXPECT_NEAR(laidBlocks[i]->transform().localPosition().z -
                        laidBlocks[i - 1]->transform().localPosition().z,
                    30, 1e-3);
    // A block comes as soon as the last one has scrolled below 70, so the last stays above it.
    Vec3 last = laidBlocks.back()->transform().position();
    EXPECT_GE(last.z, 70);
    // If the last block has slipped to 69.2, the next goes to 99.2. Starting from below 70 and
    // adding 30 can never reach 100.
    EXPECT_LT(last.z, 100);
}

// The map does not scroll here, so the difference in world z is the gap the builder chose.
TEST_F(TrackTest, EachRequestLaysOnePlatform65To94BeyondTheLastOnARandomSide) {
    startTrack([](CreateMap& map) { map.numPlatform = 1; });
    frames(1);
    std::set<int> gaps;
    int onRight = 0, onLeft = 0;
    for (int i = 0; i < 400; ++i) {
        ControllerPlatform::createPlatform = true;
        frames(1);
        // The builder lowers the flag in the frame that answers it. If it stayed up, each later
        // frame would lay another platform.
        ASSERT_FALSE(ControllerPlatform::createPlatform);
        std::vector<Object*> laidPlatforms = platforms();
        // The previous platform was destroyed in the last round, so exactly two remain: the one
        // measured from and the new one.
        ASSERT_EQ(laidPlatforms.size(), 2u);
        Object& last = *laidPlatforms[0];
        Object& next = *laidPlatforms[1];
        EXPECT_EQ(next.name, builder->platforms[1]->name);
        Vec3 at = next.transform().position();
        float gap = at.z - last.transform().position().z;
        // Only the last platform counts for the next one.
        last.destroy();
        // The exact comparison holds because 400 gaps of at most 94 keep z below 38,000, where a
        // float still stores whole numbers exactly.
        ASSERT_EQ(gap, std::round(gap));
        gaps.insert(static_cast<int>(gap));
        EXPECT_FLOAT_EQ(at.y, -2.3f);
        // Far beyond the blocks laid, nothing moves them across.
        if (at.x == -10 && facingAhead(next)) {
            ++onRight;
        } else {
            // Place and facing go together: -10 faces ahead, -15 faces back. A platform with only
            // one of the two right ends up here and fails.
            EXPECT_EQ(at.x, -15);
            EXPECT_TRUE(turnedAround(next)) << yawOf(next);
            ++onLeft;
        }
    }
    // With 30 possible lengths equally likely, 400 draws miss a given one about once in a million,
    // so both ends can be expected to appear.
    EXPECT_EQ(*gaps.begin(), 65);
    EXPECT_EQ(*gaps.rbegin(), 94);
    // An even choice gives about 200 a side with a spread of about 10, so 150 leaves wide room for
    // chance but still catches a lopsided choice.
    EXPECT_GT(onRight, 150);
    EXPECT_GT(onLeft, 150);
}

// Values below the list clamp to its start and values above to its end: -3 picks entry 0 and 99
// picks the last.
TEST_F(TrackTest, ADifficultyOutOfRangeUsesTheNearestPlatform) {
    startTrack();
    frames(1);
    const std::vector<Ref<Object>>& shipped = builder->platforms;
    struct Case {
        int numPlatform;
        std::size_t expected;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {-3, 0}, {99, shipped.size() - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numPlatform);
        // The builder reads the difficulty when it answers a request, so changing it between
        // frames affects the very next platform.
        builder->numPlatform = c.numPlatform;
        ControllerPlatform::createPlatform = true;
        frames(1);
        EXPECT_EQ(platforms().back()->name, shipped[c.expected]->name);
    }
}

TEST_F(TrackTest, TheStationLevelShowsThatManyCargoPieces) {
    struct Case {
        int level;
        int shown;
    };
    // The count is not simply the level: 2 and 3 both show two pieces and 5 shows four, while 7
    // and -1 show none.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The level has to be stored before the track starts, as the opening platform is laid in
        // the first frame and is checked too.
        store.setInt("Forest", c.level);
        startTrack();
        frames(1);
        ControllerPlatform::createPlatform = true;
        frames(1);
        std::vector<Object*> laidPlatforms = platforms();
        ASSERT_EQ(laidPlatforms.size(), 2u);
        for (Object* platform : laidPlatforms) {
            Object* cargo = platform->findChild("Cargo");
            ASSERT_NE(cargo, nullptr);
            // All four pieces exist at every level; the level only decides how many are switched
            // on.
            EXPECT_EQ(cargo->children().size(), 4u);
            EXPECT_EQ(activeChildren(*cargo), c.shown);
        }
    }
}

TEST_F(TrackTest, AStationWithFewerPiecesThanItsLevelShowsWhatItHas) {
    Object& small = engine.templates().add("Small Station");
    // Besides its behaviour, this component is what platforms() searches for, so without it the
    // test would find no platform.
    small.addComponent<DestroyObjInZonePlatform>();
    Object& cargo = small.createChild("Cargo");
    for (int i = 0; i < 2; ++i) cargo.createChild("Crate").setActive(false);
    // Level 5 asks for four pieces, but this station has two, so both are shown and the surplus is
    // ignored.
    store.setInt("Forest", 5);
    startTrack([&](CreateMap& map) { map.platforms = {small}; });
    frames(1);
    EXPECT_EQ(activeChildren(*platforms()[0]->findChild("Cargo")), 2);
}

// Broken block lists must not stall the run: the track goes on and the log says why, once.
TEST_F(TrackTest, BlockListsWithNoPossibleFollowerStillLayBlocks) {
    // Builds a bare block template: the one component gives the side that the follower rule reads
    // and also lets blocks() find it.
    auto block = [this](const char* name, ChoisePlatform::side side) {
        Object& root = engine.templates().add(name);
        root.addComponent<ChoisePlatform>().Side = side;
        return Ref<Object>(root);
    };
    Ref<Object> lone = block("Lone", ChoisePlatform::LeftRight);
    Ref<Object> left = block("Only Left", ChoisePlatform::Left);
    Ref<Object> right = block("Only Right", ChoisePlatform::Right);
    // A lone block could only follow itself, and Left with Right could only repeat or clash. Both
    // orders of the pair are tried so the result does not hang on which comes first.
    const std::vector<Ref<Object>> cases[] = {{lone}, {left, right}, {right, left}};
    for (const std::vector<Ref<Object>>& templates : cases) {
        SCOPED_TRACE(templates.size());
        // The log is emptied per case, so the single error expected below belongs to this list
        // alone.
        capture.lines.clear();
        startTrack([&](CreateMap& map) { map.forest_maps = templates; });
        std::vector<std::string> names = layBlocks(30);
        ASSERT_GE(names.size(), 30u);
        // One template repeats; two alternate, though sides clash.
        for (std::size_t i = 1; i < names.size(); ++i)
            EXPECT_EQ(names[i] == names[i - 1], templates.size() == 1) << i;
        // Over 30 blocks are laid against the rules, but the complaint must come once, not once
        // per block.
        EXPECT_EQ(errorLines(capture), 1);
    }
}

TEST_F(TrackTest, WithoutTemplatesNothingIsLaidAndTheLogSaysSo) {
    startTrack([](CreateMap& map) {
        map.forest_maps.clear();
        map.platforms.clear();
    });
    ControllerPlatform::createPlatform = true;
    frames(3);
    EXPECT_TRUE(mapMove->children().empty());
    // The request is used up even though nothing can be laid, so it does not linger.
    EXPECT_FALSE(ControllerPlatform::createPlatform);
    // Three frames with both lists empty give two errors in total, so the message is not repeated
    // every frame.
    EXPECT_EQ(errorLines(capture), 2);
}

TEST_F(TrackTest, PiecesGoOnlyOnceTheyHaveLeftTheView) {
    startTrack();
    frames(1);
    // The Ref turns false once its piece is removed, while lastFrontEdge keeps the value from the
    // last frame the piece existed. That shows where it was when it went.
    struct Seen {
        Ref<Object> piece;
        float halfLength;
        float lastFrontEdge = 0;
    };
    std::vector<Seen> pieces;
    // Serials already seen, so a piece that turns up in the list frame after frame is recorded
    // only once.
    std::set<long long> known;
    auto watch = [&](const std::vector<Object*>& list, float halfLength) {
        for (Object* o : list)
            if (known.insert(o->serial()).second) pieces.push_back({*o, halfLength});
    };
    // 15 units a second, the run's opening speed, for 20 seconds.
    for (int i = 0; i < 1200; ++i) {
        // A quarter unit per frame for 1200 frames makes 300 units, or ten block lengths.
        scroll(15.0f / 60);
        frames(1);
        watch(blocks(), 15);
        watch(platforms(), 10);
        for (Seen& s : pieces)
            if (s.piece) s.lastFrontEdge = s.piece->transform().position().z + s.halfLength;
    }
    int gone = 0;
    for (const Seen& s : pieces) {
        if (s.piece) continue;
        ++gone;
        // The camera stands at z -7 to -12 looking ahead: behind it nothing shows.
        EXPECT_LT(s.lastFrontEdge, -12);
    }
    // Without this floor the test would also pass if nothing were ever removed.
    EXPECT_GE(gone, 8);
}

// ---- A platform on its own, with colliders brought to it --------------------------------------

class PlatformTest : public ::testing::Test, public EngineFixture {
protected:
    // There is no builder in this scene: the tests lay platforms themselves from the shipped
    // templates, so nothing else appears or moves.
    PlatformTest() {
        loadScene("Platform", [](Engine&, Scene& scene) {
            // Stands in for Map Move: platforms live under it, away from the origin.
            Object& stand = scene.create("Holder");
            // The offset makes local and world places differ: a platform at world z 0 has local z
            // 37, so mixing the two up shows in the results.
            stand.transform().setLocalPosition({3, 1, -37});
        });
        holder = engine.scene().findAny("Holder");
        templates = buildTrackTemplates(engine);
    }
    // The piece is made at its world place first and then hung under the holder. Passing true
    // keeps that place, and from then on moving the holder moves the piece.
    Object& lay(const Object& original, Vec3 at, float yaw) {
        Object& o = engine.instantiate(original, at, Quat::yaw(yaw));
        o.setParent(holder, true);
        return o;
    }
    Object& layPlatform(Vec3 at, float yaw) { return lay(*templates.platforms[0], at, yaw); }
    // A box with a body of its own at a world place.
    Object& thing(const char* name, const char* tag, Vec3 at, Vec3 size = {1, 1, 1}) {
        Object& o = engine.scene().create(name);
        o.tag = tag;
        o.transform().setLocalPosition(at);
        o.addComponent<BoxMesh>().setSize(size);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    // A spot no platform may stand on, with a look of its own that stays in sight.
    Object& blockedSpot(Vec3 at) {
        Object& o = engine.scene().create("Blocked Spot");
        o.tag = "Map";
        o.transform().setLocalPosition(at);
        o.addComponent<BoxMesh>().setSize({2, 1, 2});
        auto& collider = o.addComponent<BoxCollider>();
        collider.setSize({2, 1, 2});
        collider.setTrigger(true);
        return o;
    }

    Object* holder = nullptr;
    TrackTemplates templates;
};

TEST_F(PlatformTest, ABlockedSpotMovesAPlatformAcrossTheTrackOnce) {
    struct Case {
        float x, yaw;
        float movedX;
        bool movedTurnedAround;
    };
    // A place near one of the usual two counts as that place, and the move lands exactly on the
    // other: -10.4 goes to -15, not -15.4.
    const Case cases[] = {
        {-10, 0, -15, true},
        {-15, 180, -10, false},
        {-10.4f, 0, -15, true},
        {-14.6f, 180, -10, false},
        // Off both usual places: it stays, only facing ahead.
        {-12.3f, 180, -12.3f, false},
    };
    float z = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Earlier platforms and spots stay in the scene, so each case is set 100 further on, out
        // of their reach.
        z += 100;
        Object& platform = layPlatform({c.x, -2.3f, z}, c.yaw);
        // The spot sits one unit outwards, away from the other place: -9 for a platform at -10,
        // -16 for one at -15. The dividing line, -12.5, is halfway between the two.
        Object& spot = blockedSpot({c.x + (c.x < -12.5f ? -1.0f : 1.0f), -3, z});
        frames(2);
        EXPECT_TRUE(spot.getComponent<BoxMesh>()->enabled());
        Vec3 at = platform.transform().position();
        EXPECT_NEAR(at.x, c.movedX, 1e-4);
        EXPECT_NEAR(at.y, -2.3f, 1e-4);
        EXPECT_NEAR(at.z, z, 1e-4);
        EXPECT_EQ(turnedAround(platform), c.movedTurnedAround) << yawOf(platform);
        // A second blocked spot where it now stands does not send it back.
        blockedSpot({c.movedX + (c.movedX < -12.5f ? -1.0f : 1.0f), -3, z + 2});
        frames(3);
        EXPECT_NEAR(platform.transform().position().x, c.movedX, 1e-4);
        EXPECT_EQ(turnedAround(platform), c.movedTurnedAround);
    }
}

// The platform reaches 10 either way along the track, so the bush at z 2 lies in it and the tree
// at 40 does not. After scrolling 30 it covers -40 to -20, and the bush is free.
TEST_F(PlatformTest, SceneryInTheWayIsHiddenWhileThePlatformOverlapsIt) {
    Object& platform = layPlatform({-10, -2.3f, 0}, 0);
    Object& bush = thing("Bush", "", {-9, -2.8f, 2});
    Object& farTree = thing("Tree", "", {-9, -2.8f, 40});
    frames(2);
    EXPECT_FALSE(bush.getComponent<BoxMesh>()->enabled());
    EXPECT_TRUE(farTree.getComponent<BoxMesh>()->enabled());
    // Scrolled past, the bush shows again.
    holder->transform().setLocalPosition(holder->transform().localPosition() - Vec3{0, 0, 30});
    frames(2);
    EXPECT_TRUE(bush.getComponent<BoxMesh>()->enabled());
    EXPECT_NEAR(platform.transform().position().z, -30, 1e-4);
}

TEST_F(PlatformTest, TheTrainAndWhatIsMeantToStayAreNeverHidden) {
    layPlatform({-10, -2.3f, 0}, 0);
    struct Case {
        const char* name;
        const char* tag;
        bool hidden;
    };
    // Names must match in full: "Wagon_3" and "Locomotive 2" resemble protected names but are
    // hidden. The tag protects an object whatever its name.
    const Case cases[] = {
        {"Locomotive", "", false},          {"Wagon_1", "", false},         {"Wagon_2", "", false},
        {"Destroy all objects", "", false}, {"Lamp", "DontDestroy", false}, {"Wagon_3", "", true},
        {"Locomotive 2", "Untagged", true},
    };
    std::vector<Object*> things;
    float z = -6;
    // z grows before use, so the boxes stand from -4.8 to 2.4. The 1.2 step leaves a gap of 0.2
    // between them, and all lie within the platform's length.
    for (const Case& c : cases) things.push_back(&thing(c.name, c.tag, {-9, -2.8f, z += 1.2f}));
    frames(2);
    for (std::size_t i = 0; i < things.size(); ++i)
        EXPECT_EQ(!things[i]->getComponent<BoxMesh>()->enabled(), cases[i].hidden) << cases[i].name;
}

TEST_F(PlatformTest, OnlyMapBlocksEnteringTheCleanUpVolumeAreRemoved) {
    Scene& scene = engine.scene();
    Object& volume = scene.create("Destroy all objects");
    volume.transform().setLocalPosition({0, 0, -50});
    auto& trigger = volume.addComponent<BoxCollider>();
    trigger.setSize({100, 50, 2});
    trigger.setTrigger(true);
    volume.addComponent<Destroy_all_objects>();

    // Refs are used because they can still be asked after removal, when a plain pointer would
    // dangle.
    Ref<Object> block = thing("Block", "Map_Block", {0, 0, -30});
    Ref<Object> onBlock = block->createChild("Tree");
    Ref<Object> platform = layPlatform({-10, -2.3f, 0}, 0);
    Ref<Object> stranger = thing("Cow", "Map", {0, 0, -30});
    // The pieces first spend two frames outside the volume, so the move below is a true entry and
    // not a start inside it.
    frames(2);
    ASSERT_TRUE(block && platform && stranger);
    for (Ref<Object> piece : {block, stranger}) {
        Vec3 at = piece->transform().localPosition();
        piece->transform().setLocalPosition({at.x, at.y, -50});
    }
    // The platform hangs under the holder, so it is brought from z 0 to -50 by scrolling, as in a
    // run.
    holder->transform().setLocalPosition(holder->transform().localPosition() - Vec3{0, 0, 50});
    frames(2);
    EXPECT_FALSE(block);
    EXPECT_FALSE(onBlock);
    EXPECT_FALSE(platform);
    // The stranger entered the same volume and stays: contact alone does not remove an object.
    EXPECT_TRUE(stranger);
}

// The shipped blocks and platforms fit each other: wherever a platform is laid on a block, it
// ends on a free side and nothing visible of the block stands inside it.
class ShippedTrackTest : public PlatformTest {
protected:
    struct Bounds {
        Vec3 min, max;
    };
    static Bounds boundsOf(const Object& o, const BoxMesh& mesh) {
        // The box starts inside out, so the first corner replaces every limit.
        Bounds b{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the number picks one end of an axis: 5 is binary 101, giving +x, -y, +z.
            // Counting to 7 visits all eight corners.
            Vec3 local = mesh.center() + Vec3{(corner & 1 ? 0.5f : -0.5f) * mesh.size().x,
                                              (corner & 2 ? 0.5f : -0.5f) * mesh.size().y,
                                              (corner & 4 ? 0.5f : -0.5f) * mesh.size().z};
            // Corners are taken to world space before measuring, so turned pieces count too. At a
            // slant the resulting box is larger than the mesh, so the check can only err towards
            // reporting a clash.
            Vec3 p = o.transform().transformPoint(local);
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        return b;
    }
    static bool intersect(const Bounds& a, const Bounds& b) {
        // Boxes must overlap by more than this on all three axes. Two that merely meet at x 5 do
        // not clash, as 5 is not below 4.99.
        constexpr float kTouch = 0.01f;
        return a.min.x < b.max.x - kTouch && b.min.x < a.max.x - kTouch &&
               a.min.y < b.max.y - kTouch && b.min.y < a.max.y - kTouch &&
               a.min.z < b.max.z - kTouch && b.min.z < a.max.z - kTouch;
    }
    static std::vector<std::string> visibleInside(const Object& block, const Object& platform) {
        std::vector<std::string> out;
        for (BoxMesh* deckPart : platform.getComponentsInChildren<BoxMesh>(false)) {
            Bounds part = boundsOf(deckPart->object(), *deckPart);
            for (BoxMesh* scenery : block.getComponentsInChildren<BoxMesh>(false))
                if (scenery->enabled() && intersect(part, boundsOf(scenery->object(), *scenery)))
                    out.push_back(scenery->object().name + " in " + deckPart->object().name);
        }
        return out;
    }
};

TEST_F(ShippedTrackTest, PlatformsEndOnAFreeSideAndNeverInsideVisibleScenery) {
    for (const Ref<Object>& blockTemplate : templates.blocks) {
        Object& block = lay(*blockTemplate, {10, -2.3f, 0}, 0);
        auto freeSide = block.getComponent<ChoisePlatform>()->Side;
        for (const Ref<Object>& platformTemplate : templates.platforms) {
            for (float side : {-10.0f, -15.0f}) {
                // The places run from one end of the 30-unit block to the other, so platforms
                // hanging over its edges are covered too.
                for (float z : {-15.0f, -7.5f, 0.0f, 7.5f, 15.0f}) {
                    SCOPED_TRACE(block.name + ", " + platformTemplate->name + " at x " +
                                 std::to_string(side) + " z " + std::to_string(z));
                    Object& platform =
                        lay(*platformTemplate, {side, -2.3f, z}, side < -12 ? 180 : 0);
                    // All cargo is switched on before the frames run, so the platform is tested at
                    // its fullest.
                    for (Object* piece : platform.findChild("Cargo")->children())
                        piece->setActive(true);
                    frames(4);
                    // A platform laid at -10 on a Left block must end at -15, while on a LeftRight
                    // block it keeps the side it was given.
                    float expectedX = freeSide == ChoisePlatform::Left    ? -15
                                      : freeSide == ChoisePlatform::Right ? -10
                                                                          : side;
                    EXPECT_NEAR(platform.transform().position().x, expectedX, 1e-4);
                    std::vector<std::string> clashes = visibleInside(block, platform);
                    EXPECT_EQ(clashes, std::vector<std::string>{});
                    // Gone further along, the block shows everything again.
                    platform.transform().setPosition({side, -2.3f, 500});
                    // These frames let the block notice the platform has gone and show its scenery
                    // again. The same block serves the next placement, so a mesh left hidden would
                    // mask a clash there.
                    frames(3);
                    platform.destroy();
                    for (BoxMesh* mesh : block.getComponentsInChildren<BoxMesh>())
                        ASSERT_TRUE(mesh->enabled()) << mesh->object().name;
                }
            }
        }
        block.destroy();
        // The next block is laid at the same place, so this one must be gone first.
        frames(1);
    }
}

}  // namespace
}  // namespace rs
