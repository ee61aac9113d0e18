// Triggers from overlapping boxes, and taps on colliders and interface elements.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>

#include "engine_fixture.h"
#include "object_chain.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/ui.h"
#include "platform/world_box_cache.h"

namespace rs {
namespace {

using testing::EngineFixture;
using testing::Recorder;

// Adds a new object to the running scene and returns its world box by value. The object stays in
// the scene, so every call leaves one more collider there; the returned box is a snapshot taken
// after position, turn and size were set.
WorldBox boxAt(Vec3 center, Vec3 size, float yawDegrees, Engine& engine) {
    Object& o = engine.scene().create("Box");
    o.transform().setLocalPosition(center);
    o.transform().setLocalRotation(Quat::yaw(yawDegrees));
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    return c.worldBox();
}

// Starts from an empty scene, so that each test builds just the boxes it needs. Fixtures below
// derive from it and replace the scene by overriding SetUp.
class OverlapTest : public ::testing::Test, public EngineFixture {
protected:
    void SetUp() override {
        loadScene("S", [](Engine&, Scene&) {});
    }
};

TEST_F(OverlapTest, BoxesOverlapByTheirTurnedShapesNotTheirBounds) {
    struct Case {
        const char* what;
        Vec3 center;
        Vec3 size;
        float yaw;
        bool overlap;
    };
    // Against a unit-wide, 10-long box along z at the origin.
    const Case cases[] = {
        {"side by side, apart", {1.2f, 0, 0}, {1, 1, 1}, 0, false},
        {"touching faces", {1.0f, 0, 0}, {1, 1, 1}, 0, true},
        {"turned across: reaches over", {2.0f, 0, 0}, {0.5f, 1, 5}, 90, true},
        {"turned 45: bounds meet, shapes miss", {1.0f, 0, 5.4f}, {1, 1, 1}, 45, false},
        {"turned 45: corner dips in", {1.1f, 0, 0}, {1, 1, 1}, 45, true},
        {"above", {0, 1.5f, 0}, {1, 1, 1}, 0, false},
    };
    // Spans x and y from -0.5 to 0.5 and z from -5 to 5. In the row where only the bounds meet,
    // the other box's bounds start at x = 0.293 and z = 4.693, yet along the diagonal its centre
    // lies 4.525 away and the two shapes reach only 3.889 + 0.5 = 4.389.
    WorldBox long_ = boxAt({0, 0, 0}, {1, 1, 10}, 0, engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldBox other = boxAt(c.center, c.size, c.yaw, engine);
        // Asked in both orders, because the answer must not depend on which box is named first.
        EXPECT_EQ(overlaps(long_, other), c.overlap);
        EXPECT_EQ(overlaps(other, long_), c.overlap);
    }
}

// Holds a trigger zone and a plain box that starts well away from it. Both objects record into one
// list, and the label in front of each entry tells who was told.
class TriggerTest : public OverlapTest {
protected:
    // Replaces the empty scene of the base fixture. The zone's size of 10 lies along its own x,
    // which the quarter turn lays onto world z, so the zone covers z from -5 to 5 and x from -0.5
    // to 0.5. The mover's position of z = -20 is what several tests below count from.
    void SetUp() override {
        loadScene("S", [this](Engine&, Scene& s) {
            zone = &s.create("Zone");
            zone->transform().setLocalRotation(Quat::yaw(90));
            auto& c = zone->addComponent<BoxCollider>();
            c.setTrigger(true);
            c.setSize({10, 1, 1});  // turned: 10 long along z
            auto& r = zone->addComponent<Recorder>();
            r.label = "zone";
            r.events = &events;
            mover = &s.create("Mover");
            mover->addComponent<BoxCollider>();
            auto& m = mover->addComponent<Recorder>();
            m.label = "mover";
            m.events = &events;
            mover->transform().setLocalPosition({0, 0, -20});
        });
    }
    // Counts exact matches over everything recorded since the list was last cleared, so a second
    // enter shows up as 2 and cannot hide behind the first.
    int countOf(const std::string& e) {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    Object* zone = nullptr;
    Object* mover = nullptr;
    std::vector<std::string> events;
};

TEST_F(TriggerTest, EnterAndLeaveOnceEachAsABoxPassesThroughATurnedZone) {
    // Frames run before the move show that a box standing apart causes no enter by itself.
    frames(2);
    EXPECT_EQ(countOf("zone:enter"), 0);
    // Along z the turned zone is 10 long: at z = 4.5 the mover is inside it, unturned it would not
    // be.
    mover->transform().setLocalPosition({0, 0, 4.5f});
    frames(3);
    EXPECT_EQ(countOf("zone:enter"), 1);
    EXPECT_EQ(countOf("mover:enter"), 1);
    mover->transform().setLocalPosition({0, 0, 20});
    frames(3);
    EXPECT_EQ(countOf("zone:leave"), 1);
    EXPECT_EQ(countOf("mover:leave"), 1);
    // Asked again after the leave: going out must not be told as another enter.
    EXPECT_EQ(countOf("zone:enter"), 1);
}

TEST_F(TriggerTest, ADisabledColliderLeavesAndNoLongerEnters) {
    mover->transform().setLocalPosition({0, 0, 0});
    frames(3);
    ASSERT_EQ(countOf("zone:enter"), 1);
    // Neither box moves here, so the leave can come only from the collider being switched off.
    mover->getComponent<BoxCollider>()->setEnabled(false);
    frames(3);
    EXPECT_EQ(countOf("zone:leave"), 1);
    // Both switches change before the next frame, so no step ever sees the two colliders enabled
    // together. The count therefore has to stay at 1 although the boxes still share the same
    // place.
    zone->getComponent<BoxCollider>()->setEnabled(false);
    mover->getComponent<BoxCollider>()->setEnabled(true);
    frames(3);
    EXPECT_EQ(countOf("zone:enter"), 1);
}

// Overlaps are kept from step to step and only what changed is tested again: every kind of change
// that brings a box standing still into a zone standing still has to be noticed.
struct StillBoxChange {
    const char* what;
    std::function<void(Object& zone, Object& mover)> before;  // the scene before the first frame
    // Applied once the engine has already stepped with the boxes apart, so the change meets
    // whatever was kept from those steps.
    std::function<void(Object& zone, Object& mover)> change;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const StillBoxChange& c, std::ostream* out) {
    *out << c.what;
}

void moverAt(Object& mover, Vec3 at) {
    mover.transform().setLocalPosition(at);
}

// Each row starts the boxes apart and then changes one thing that makes them overlap. The zone
// covers z from -5 to 5, so a row must start outside that range, or beside the zone along x, and
// end inside it.
const StillBoxChange kStillBoxChanges[] = {
    {"the mover's box grows into the zone",
     [](Object&, Object& m) {
         moverAt(m, {0, 0, -7});
     },
     [](Object&, Object& m) {
         // With a depth of 6 the box reaches 3 to each side of z = -7, so its near end comes to
         // -4, past the zone's end at -5.
         m.getComponent<BoxCollider>()->setSize({1, 1, 6});
     }},
    {"the mover's box is shifted into the zone",
     [](Object&, Object& m) {
         moverAt(m, {0, 0, -7});
     },
     [](Object&, Object& m) {
         // The object stays at z = -7 and only the collider's centre moves, to -7 + 4 = -3.
         m.getComponent<BoxCollider>()->setCenter({0, 0, 4});
     }},
    {"the zone's scale reaches the mover",
     [](Object&, Object& m) {
         moverAt(m, {0, 0, -7});
     },
     [](Object& z, Object&) {
         // The scale is along the zone's own x, which points along world z, so the half length
         // grows from 5 to 10 and passes the mover at -7.
         z.transform().setLocalScale({2, 1, 1});
     }},
    {"the zone turns onto the mover",
     [](Object&, Object& m) {
         // Beside the thin side of the turned zone, which reaches only 0.5 along x. Turned back to
         // yaw 0 the zone reaches 5 along x and covers 4.5.
         moverAt(m, {4.5f, 0, 0});
     },
     [](Object& z, Object&) { z.transform().setLocalRotation(Quat::yaw(0)); }},
    {"the mover's parent carries it in",
     [](Object&, Object& m) {
         testing::holdersAbove(m, 1).transform().setLocalPosition({0, 0, -20});
     },
     [](Object&, Object& m) {
         // The mover's own transform is not touched: its local z of -20 from the set-up and the
         // parent's 20 add up to 0, the middle of the zone.
         testing::topOf(m).transform().setLocalPosition({0, 0, 20});
     }},
    {"a far ancestor carries it in",
     [](Object&, Object& m) {
         // Eight holders instead of one, so a change far up the chain has to reach the box as
         // well.
         testing::holdersAbove(m, 8).transform().setLocalPosition({0, 0, -20});
     },
     [](Object&, Object& m) {
         testing::topOf(m).transform().setLocalPosition({0, 0, 20});
     }},
    {"the mover is handed to a parent standing in the zone",
     [](Object&, Object& m) {
         moverAt(m, {0, 0, -20});
     },
     [](Object&, Object& m) {
         Object& carrier = m.owner().create("Carrier");
         carrier.transform().setLocalPosition({0, 0, 20});
         // False keeps the local position, so the mover's -20 now counts from the carrier at 20
         // and lands at 0. Keeping the world position would leave it at -20, outside the zone.
         m.setParent(&carrier, false);
     }},
    {"the mover wakes up inside the zone",
     [](Object&, Object& m) {
         moverAt(m, {0, 0, 0});
         // Put to sleep before the first frame, so the box already stands in the middle of the
         // zone and only waking it can make the overlap count.
         m.setActive(false);
     },
     [](Object&, Object& m) { m.setActive(true); }},
};

class StillBoxTest : public TriggerTest, public ::testing::WithParamInterface<StillBoxChange> {};

// Runs once for each row of the table. The frames before the change let the engine settle with the
// boxes apart; the ones after it would expose a second telling of the same overlap.
TEST_P(StillBoxTest, BothAreToldOnceOfTheOverlap) {
    const StillBoxChange& c = GetParam();
    c.before(*zone, *mover);
    frames(3);
    ASSERT_EQ(countOf("zone:enter"), 0) << "the boxes start apart";
    c.change(*zone, *mover);
    frames(3);
    EXPECT_EQ(countOf("zone:enter"), 1);
    EXPECT_EQ(countOf("mover:enter"), 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, StillBoxTest, ::testing::ValuesIn(kStillBoxChanges),
                         [](const ::testing::TestParamInfo<StillBoxChange>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must differ within the suite. Spaces and
                             // punctuation are dropped, so "the mover's parent carries it in"
                             // becomes "themoversparentcarriesitin". The cast matters because
                             // isalnum is undefined for negative values.
                             std::string name;
                             for (const char* p = param.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// A box kept between steps is, after any change on its way to the root, the box computed afresh,
// to the bit: a move, and the turns, scales, sizes and re-parentings that a move alone would miss.
TEST_F(OverlapTest, AKeptWorldBoxIsTheFreshOneAfterEveryChange) {
    struct Change {
        const char* what;
        std::function<void(Object& top, Object& middle, Object& box, Engine&)> apply;
    };
    const Change changes[] = {
        {"the top moves",
         [](Object& t, Object&, Object&, Engine&) {
             t.transform().setLocalPosition({0.3f, 0, -17.1f});
         }},
        {"the top turns", [](Object& t, Object&, Object&,
                             Engine&) { t.transform().setLocalRotation(Quat::yaw(33)); }},
        {"the middle moves",
         [](Object&, Object& m, Object&, Engine&) {
             m.transform().setLocalPosition({-2, 0.5f, 4});
         }},
        {"the box's object moves",
         [](Object&, Object&, Object& b, Engine&) {
             b.transform().setLocalPosition({0.5f, 0, 1.5f});
         }},
        {"the middle is scaled",
         [](Object&, Object& m, Object&, Engine&) {
             m.transform().setLocalScale({1, 2, 0.5f});
         }},
        {"the box's object turns", [](Object&, Object&, Object& b,
                                      Engine&) { b.transform().setLocalRotation(Quat::yaw(-12)); }},
        {"the middle turns and turns back",
         [](Object&, Object& m, Object&, Engine&) {
             // The rotation ends where it began and no update runs in between, so from outside
             // only the new position differs from before.
             m.transform().setLocalRotation(Quat::yaw(40));
             m.transform().setLocalRotation({});
             m.transform().setLocalPosition({1, 0, 4.5f});
         }},
        {"the box grows",
         [](Object&, Object&, Object& b, Engine&) {
             b.getComponent<BoxCollider>()->setSize({3, 1, 7});
         }},
        {"the box's centre shifts",
         [](Object&, Object&, Object& b, Engine&) {
             b.getComponent<BoxCollider>()->setCenter({0, 1, 2});
         }},
        {"the box goes to another, turned parent",
         [](Object&, Object&, Object& b, Engine& e) {
             Object& other = e.scene().create("Other");
             other.transform().setLocalRotation(Quat::yaw(90));
             b.setParent(&other, false);
         }},
        {"the top goes under a turned holder ten deep",
         [](Object& t, Object&, Object&, Engine& e) {
             // Climbs one level per round: each holder becomes the parent of the one made before
             // it. The turns 0 to 9 add up to 45 degrees above the top, and each re-parenting
             // keeps the local transform, so the world box really turns.
             Object* below = &t;
             for (int i = 0; i < 10; ++i) {
                 Object& holder = e.scene().create("Holder");
                 holder.transform().setLocalRotation(Quat::yaw(static_cast<float>(i)));
                 below->setParent(&holder, false);
                 below = &holder;
             }
         }},
    };
    // Compares every part by its bits and not within a tolerance, so a kept box that is merely
    // moved along with rounding of its own counts as different.
    auto sameBox = [](const WorldBox& a, const WorldBox& b) {
        return sameBits(a.center, b.center) && sameBits(a.axes, b.axes) &&
               sameBits(a.half, b.half) && sameBits(a.aabbMin, b.aabbMin) &&
               sameBits(a.aabbMax, b.aabbMax) && a.axisAligned == b.axisAligned;
    };
    // Each round builds a new three-level chain and a new cache, so no change builds on the one
    // before. No frame is run: the cache is compared directly with the collider's own answer.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Object& top = engine.scene().create("Top");
        top.transform().setLocalRotation(Quat::yaw(20));
        Object& middle = top.createChild("Middle");
        middle.transform().setLocalPosition({1, 0, 4});
        Object& box = middle.createChild("Box");
        box.transform().setLocalPosition({0.5f, 0, 1});
        auto& collider = box.addComponent<BoxCollider>();
        collider.setCenter({0.25f, 0, 0});
        WorldBoxCache kept;
        // The first update has nothing kept to work from; the later ones do.
        ASSERT_TRUE(sameBox(kept.update(collider), collider.worldBox()));
        top.transform().setLocalPosition({0, 0, 3.7f});  // a move first, as on the map
        ASSERT_TRUE(sameBox(kept.update(collider), collider.worldBox()));
        c.apply(top, middle, box, engine);
        EXPECT_TRUE(sameBox(kept.update(collider), collider.worldBox()));
        // Shows that the cache took in the change for good. After the ten turned holders, for
        // instance, a move of the top along its local z is no longer a move along world z, so
        // shifting the kept box by the local difference would be wrong.
        top.transform().setLocalPosition({0, 0, -2.1f});  // and a move after it
        EXPECT_TRUE(sameBox(kept.update(collider), collider.worldBox()));
    }
}

// An object with a box of its own that moves at every step, as the map does, carries boxes that
// join it on the way: one put below it, and one whose collider is added to a child it carried.
TEST_F(TriggerTest, BoxesThatJoinAMovingCarrierAreCarriedIntoTheZone) {
    for (bool addCollider : {false, true}) {
        SCOPED_TRACE(addCollider ? "collider added to a carried child" : "box put below");
        // The fixture's list is shared by both rounds, so it is emptied to let each round expect a
        // count of 1. This also drops whatever the previous round's clean-up recorded.
        events.clear();
        Object& carrier = engine.scene().create("Carrier");
        // A box of its own, off to the side: the carrier is followed from its first step.
        carrier.addComponent<BoxCollider>().setCenter({50, 0, 0});
        // The two ways of joining: a child that has no collider yet, or a separate object with its
        // collider that starts where the carrier starts.
        Object& box = addCollider ? carrier.createChild("Box") : engine.scene().create("Box");
        box.transform().setLocalPosition({0, 0, addCollider ? 0.0f : -40.0f});
        float z = -40;
        // Since z lives outside the lambda, a second call goes on where the first stopped. Six
        // steps place the carrier from -40 to -37.5 and leave z at -37 for the next step.
        auto carry = [&](int steps) {
            for (int i = 0; i < steps; ++i, z += 0.5f) {
                carrier.transform().setLocalPosition({0, 0, z});
                frames(1);
            }
        };
        if (!addCollider) {
            box.addComponent<BoxCollider>();
            box.addComponent<Recorder>("box", &events);
        }
        carry(6);
        if (addCollider) {
            box.addComponent<BoxCollider>();
            box.addComponent<Recorder>("box", &events);
        } else {
            // True keeps the world position, so the box stays at -40 and gets the local offset -40
            // + 37.5 = -2.5 from the carrier. It enters the zone slightly later than the carrier's
            // origin does.
            box.setParent(&carrier, true);
        }
        carry(80);  // to z = 3: inside the zone
        EXPECT_EQ(countOf("zone:enter"), 1);
        EXPECT_EQ(countOf("box:enter"), 1);
        carrier.destroy();  // and the box with it
        box.destroy();
        frames(2);
    }
}

TEST_F(TriggerTest, ATriggerThatStopsBeingOneLeavesWhatItHeld) {
    mover->transform().setLocalPosition({0, 0, 0});
    frames(3);
    ASSERT_EQ(countOf("zone:enter"), 1);
    // Both boxes stay put and enabled; only the role changes. Without a trigger in the pair the
    // overlap is no longer reported, so it has to be closed with a leave.
    zone->getComponent<BoxCollider>()->setTrigger(false);
    frames(3);
    EXPECT_EQ(countOf("zone:leave"), 1);
    zone->getComponent<BoxCollider>()->setTrigger(true);
    frames(3);
    // The first enter and a new one: making the collider a trigger again opens the overlap afresh.
    EXPECT_EQ(countOf("zone:enter"), 2);
}

TEST_F(TriggerTest, StillBoxesThatOverlapAreToldOnce) {
    mover->transform().setLocalPosition({0, 0, 0});
    // Many steps with nothing changing, so an enter repeated at each step would be counted.
    frames(30);
    EXPECT_EQ(countOf("zone:enter"), 1);
    EXPECT_EQ(countOf("mover:enter"), 1);
    EXPECT_EQ(countOf("zone:leave"), 0);
}

// Names what its object meets, in the order it is told.
class Meets : public ComponentOf<Meets> {
public:
    static constexpr std::string_view kTypeName = "Meets";
    std::vector<std::string> names;
    // Copies the name, so the list can still be read after the other object is destroyed.
    void triggerEnter(BoxCollider& other) override { names.push_back(other.object().name); }
};

// Everything rides one carrier that moves at every step, as on the map, so the same pairs come
// out of each step in the same order. Two boxes that go are followed by two that take their
// places in the contacts in the other order: the zone still hears of them in creation order.
TEST_F(OverlapTest, BoxesThatComeInPlaceOfOthersAreToldInCreationOrder) {
    Object& carrier = engine.scene().create("Carrier");
    Object& zone = carrier.createChild("Zone");
    auto& trigger = zone.addComponent<BoxCollider>();
    trigger.setSize({10, 10, 10});
    trigger.setTrigger(true);
    auto& met = zone.addComponent<Meets>();
    auto addBox = [&](const char* name, float z) -> Object& {
        Object& o = carrier.createChild(name);
        o.transform().setLocalPosition({0, 0, z});
        o.addComponent<BoxCollider>();
        return o;
    };
    // One frame lasts exactly one fixed step. The small shift moves zone and boxes together, so
    // their overlaps stay the same while their world boxes change each time.
    auto carry = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            Vec3 at = carrier.transform().localPosition();
            carrier.transform().setLocalPosition({at.x, at.y, at.z + 0.01f});
            engine.frame(engine.time().fixedDeltaTime);
        }
    };
    Object& first = addBox("P1", 1);
    Object& second = addBox("P2", 2);
    carry(3);
    EXPECT_EQ(met.names, (std::vector<std::string>{"P1", "P2"}));
    first.destroy();
    second.destroy();
    // Lets a step pass without the two destroyed boxes before the new ones are created and the
    // list is emptied.
    carry(1);
    met.names.clear();
    addBox("R1", 2);  // where P2 was, and R2 where P1 was
    addBox("R2", 1);
    carry(3);
    // R1 was created first but stands at z = 2, where P2 was, so an order taken from places would
    // give R2 first.
    EXPECT_EQ(met.names, (std::vector<std::string>{"R1", "R2"}));
}

// Keeps the colliders its object overlaps, as the enter and leave calls tell them.
class Touching : public ComponentOf<Touching> {
public:
    static constexpr std::string_view kTypeName = "Touching";
    std::set<const BoxCollider*> now;
    int toldTwice = 0;

    // A failed insert means an enter for a collider already held, and an erase that removes
    // nothing means a leave without an enter. Either one raises the counter, so a correct set
    // reached by wrong calls is still caught.
    void triggerEnter(BoxCollider& other) override { toldTwice += !now.insert(&other).second; }
    void triggerLeave(BoxCollider& other) override { toldTwice += now.erase(&other) != 1; }
};

// Boxes that move at every step (on a carrier, as the map does), now and then, in bursts or
// never, some across strips along x: after every step each object holds what a look at every
// pair finds, however long its boxes stood still before they moved again.
TEST_F(OverlapTest, OverlapsAreWhatEveryPairSaysWhetherBoxesMoveAlwaysSeldomOrNever) {
    constexpr int kBoxes = 36;
    std::vector<Object*> objects;
    std::vector<BoxCollider*> boxes;
    Object& carrier = engine.scene().create("Carrier");
    std::uint32_t seed = 12345;
    // A small generator with a fixed seed, so every run plays the same moves and a failure can be
    // repeated. Unsigned arithmetic wraps by definition, and the shift skips the low bits, which
    // repeat quickly in this kind of generator. The result lies from 0 to n - 1.
    auto draw = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    auto place = [&](Object& o) {
        // Gives x from -6 to 6 and z from -20 to 20, crowded enough for overlaps to come and go;
        // about one box in eight stands 128 further along x.
        float x = static_cast<float>(draw(13) - 6) + (draw(8) == 0 ? 128.0f : 0.0f);
        o.transform().setLocalPosition({x, 0, static_cast<float>(draw(41) - 20)});
    };
    for (int i = 0; i < kBoxes; ++i) {
        // Every fourth box, 1, 5, 9 and so on, hangs below the carrier and moves whenever it does.
        Object& o = engine.scene().create("Box", i % 4 == 1 ? &carrier : nullptr);
        place(o);
        if (i % 5 == 0) o.transform().setLocalRotation(Quat::yaw(30));
        auto& box = o.addComponent<BoxCollider>();
        // Widths run from 1 to 3 and depths from 1 to 4; box 11, for example, is 3 wide and 4
        // deep. Every third box is a trigger, and every fifth one is turned.
        box.setSize({1.0f + static_cast<float>(i % 3), 1, 1.0f + static_cast<float>(i % 4)});
        box.setTrigger(i % 3 == 0);
        o.addComponent<Touching>();
        objects.push_back(&o);
        boxes.push_back(&box);
    }
    for (int frame = 0; frame < 600; ++frame) {
        Vec3 c = carrier.transform().localPosition();
        // Creeps forward by 0.7 and jumps back to -20 once it has passed 20, so the carried boxes
        // sweep through the others again and again, and sometimes leave many overlaps at once.
        carrier.transform().setLocalPosition({c.x, c.y, c.z > 20 ? -20 : c.z + 0.7f});
        for (int i = 0; i < kBoxes; ++i) {
            // Never, seldom, in bursts of steps every 64th frame, or at every step.
            int kind = i % 4 == 1 ? 0 : i % 7;
            // Carried boxes are kind 0 and move only with the carrier. Kinds 0, 1, 5 and 6 are
            // never placed again. Box 10 is kind 3: it moves in frames 0 to 4, 64 to 68 and so on,
            // and rests between.
            bool moves = (kind == 2 && draw(40) == 0) || (kind == 3 && frame % 64 < 5) ||
                         (kind == 4 && draw(3) == 0);
            if (moves) place(*objects[static_cast<std::size_t>(i)]);
        }
        engine.frame(engine.time().fixedDeltaTime);
        for (int i = 0; i < kBoxes; ++i) {
            std::set<const BoxCollider*> expected;
            for (int j = 0; j < kBoxes; ++j) {
                const BoxCollider &a = *boxes[static_cast<std::size_t>(i)],
                                  &b = *boxes[static_cast<std::size_t>(j)];
                // A pair counts when at least one side is a trigger, and then both sides are
                // expected to hold each other. The boxes are computed here from scratch,
                // independent of what the engine kept.
                if (i != j && (a.isTrigger() || b.isTrigger()) &&
                    overlaps(a.worldBox(), b.worldBox()))
                    expected.insert(&b);
            }
            const auto& touching = *objects[static_cast<std::size_t>(i)]->getComponent<Touching>();
            // Stops at the first difference, since later frames would only repeat the same error.
            ASSERT_EQ(touching.now, expected) << "box " << i << " after frame " << frame;
            ASSERT_EQ(touching.toldTwice, 0) << "box " << i << " after frame " << frame;
        }
    }
}

// Two colliders stand one behind the other in front of a camera, with an interface button over the
// same point. The button starts inactive, so tests of the world alone are not covered by it.
class TapTest : public OverlapTest {
protected:
    void SetUp() override {
        loadScene("S", [this](Engine&, Scene& s) {
            Object& cam = s.create("Camera");
            cam.addComponent<Camera>();
            front = &addTarget(s, "Front", 5);
            back = &addTarget(s, "Back", 10);
            Object& canvasObject = s.create("Canvas");
            canvasObject.addComponent<RectTransform>();
            canvasObject.addComponent<Canvas>();
            button = &canvasObject.createChild("Button");
            button->addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {200, 200});
            button->addComponent<Image>();
            note(*button, "button");
            button->setActive(false);
        });
        frames(1);
    }
    // The targets share x, y and size and differ only in depth, so Front covers Back completely at
    // the tapped point.
    Object& addTarget(Scene& s, const char* name, float z) {
        Object& o = s.create(name);
        o.transform().setLocalPosition({0, 0, z});
        o.addComponent<BoxCollider>().setSize({4, 4, 1});
        note(o, name);
        return o;
    }
    void note(Object& o, const std::string& label) {
        auto& r = o.addComponent<Recorder>();
        r.label = label;
        r.events = &events;
    }
    // Press and release go in separate frames. The release point is given apart, so a test can let
    // go somewhere else.
    void tap(Vec2 at, Vec2 releaseAt) {
        FrameInput down;
        down.pointer.push_back({PointerEvent::Kind::Press, at});
        engine.frame(1.0 / 60, down);
        FrameInput up;
        up.pointer.push_back({PointerEvent::Kind::Release, releaseAt});
        engine.frame(1.0 / 60, up);
    }
    // Keeps only pointer entries, in the order they were recorded, so other events from the
    // recorders do not disturb the comparison.
    std::vector<std::string> taps() {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.find(":press") != std::string::npos || e.find(":release") != std::string::npos ||
                e.find(":click") != std::string::npos)
                out.push_back(e);
        return out;
    }
    Vec2 centre() const { return {270, 480}; }
    Object* front = nullptr;
    Object* back = nullptr;
    Object* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(TapTest, TheFrontMostEnabledColliderTakesTheTap) {
    EXPECT_EQ(engine.hitTest(centre()), front);
    tap(centre(), centre());
    EXPECT_EQ(taps(), (std::vector<std::string>{"Front:press", "Front:release", "Front:click"}));
    events.clear();
    // A disabled or inactive collider lets the tap through to what stands behind it.
    front->getComponent<BoxCollider>()->setEnabled(false);
    tap(centre(), centre());
    EXPECT_EQ(taps(), (std::vector<std::string>{"Back:press", "Back:release", "Back:click"}));
    // With Front's collider disabled and Back inactive nothing is left at this point, and the hit
    // test answers with null.
    back->setActive(false);
    EXPECT_EQ(engine.hitTest(centre()), nullptr);
}

TEST_F(TapTest, ReleasingElsewhereIsNoClick) {
    // The release still goes to the object that was pressed, although the pointer is no longer
    // over it; only the click is missing.
    tap(centre(), {5, 5});
    EXPECT_EQ(taps(), (std::vector<std::string>{"Front:press", "Front:release"}));
}

TEST_F(TapTest, InterfaceElementsStandInFrontOfTheWorld) {
    // The button reaches 50 pixels to each side of its centre, so the point 60 pixels to the right
    // misses it but still lies on Front.
    button->setActive(true);
    frames(1);
    EXPECT_EQ(engine.hitTest(centre()), button);
    tap(centre(), centre());
    EXPECT_EQ(taps(), (std::vector<std::string>{"button:press", "button:release", "button:click"}));
    // Outside the button's 200 canvas units (100 pixels at half scale) the world gets the tap.
    EXPECT_EQ(engine.hitTest({270 + 60, 480}), front);
    // Checked first because the result is dereferenced below, and an element may have no point to
    // tap.
    ASSERT_TRUE(engine.tapPoint(*button));
    EXPECT_NEAR(engine.tapPoint(*button)->x, 270, 1e-3);
    EXPECT_NEAR(engine.tapPoint(*front)->y, 480, 1e-3);
}

// What a button's own state, or its parent panel's, does with a tap at its centre.
TEST_F(TapTest, HiddenScaledAwayOrAnimatingElementsTakeNoTap) {
    struct Case {
        const char* what;
        Vec3 panelScale;
        AnimationTrack::Property animated;  // with `playing`: the clip's one track
        bool playing;
        // Front means the tap passes through to the world. Null means nobody gets it: the element
        // refuses the tap yet still keeps it from what stands behind.
        Object* expected;  // what the tap reaches
    };
    using P = AnimationTrack::Property;
    const Case cases[] = {
        {"shown", {1, 1, 1}, P::Position, false, button},
        {"sliding with a position clip", {1, 1, 1}, P::Position, true, button},
        {"panel scaled to nothing", {0, 0, 1}, P::Position, false, front},
        {"panel scaled to nothing along y", {1, 0, 1}, P::Position, false, front},
        {"panel popping in", {0.5f, 0.5f, 1}, P::Scale, true, nullptr},
        {"panel fading", {1, 1, 1}, P::Alpha, true, nullptr},
    };
    button->setActive(true);
    // This is the canvas object itself, the button's direct parent. Scale and clips are applied
    // here, never to the button.
    Object& panel = *button->parent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 scale = c.panelScale;
        panel.transform().setLocalScale(scale);
        auto* animation = panel.getComponent<Animation>();
        if (!animation) animation = &panel.addComponent<Animation>();
        AnimationClip clip;
        clip.name = "clip";
        clip.length = 10;
        AnimationTrack track;
        track.property = c.animated;
        // Start and end equal the scale just set, so a playing scale clip does not change the
        // size. The popping-in row thus depends on the clip being played, not on where it has got
        // to.
        track.keys = {{0, {scale.x, scale.y, 1}}, {10, {scale.x, scale.y, 1}}};
        if (c.animated == P::Position) track.keys = {{0, {}}, {10, {}}};
        // Fades over ten seconds and is looked at after one frame, near its start, so the tap is
        // refused because a fade is running, not because the panel is gone.
        if (c.animated == P::Alpha) track.keys = {{0, {1, 0, 0}}, {10, {0, 0, 0}}};
        clip.tracks = {track};
        animation->clips = {clip};
        // The component is reused from row to row, so a clip started by an earlier row must end
        // here; rows that do not play keep their clip unstarted.
        animation->stop();
        if (c.playing) animation->play("clip");
        frames(1);
        EXPECT_EQ(engine.hitTest(centre()), c.expected);
    }
}

}  // namespace
}  // namespace rs
