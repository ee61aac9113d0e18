// The trigger contacts look only at what the scene reported as changed: every kind of change that
// starts or ends an overlap has to be reported, whenever in the frame it is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <tuple>

#include "engine_fixture.h"
#include "object_chain.h"
#include "platform/camera.h"
#include "platform/collider.h"

namespace rs {
namespace {

using testing::EngineFixture;
using testing::Recorder;

// Runs a change once, in a fixed step of its own or when its own trigger is entered.
class Hook : public ComponentOf<Hook> {
public:
    static constexpr std::string_view kTypeName = "Hook";
    std::function<void()> once;
    bool onEnter = false;

    void fixedUpdate() override {
        if (!onEnter) fire();
    }
    void triggerEnter(BoxCollider&) override {
        if (onEnter) fire();
    }

private:
    void fire() {
        if (!once) return;
        auto change = std::move(once);
        once = nullptr;
        change();
    }
};

// A zone 10 long along z at the origin (a trigger turned across), and a solid box to bring in
// or out of it.
class ChangeRig : public EngineFixture {
public:
    ChangeRig() {
        loadScene("S", [this](Engine&, Scene& s) {
            zone = &s.create("Zone");
            zone->transform().setLocalRotation(Quat::yaw(90));
            auto& z = zone->addComponent<BoxCollider>();
            z.setTrigger(true);
            z.setSize({10, 1, 1});
            note(*zone, "zone");
            mover = &makeMover(s);
        });
    }
    Object& makeMover(Scene& s) {
        Object& m = s.create("Mover");
        m.addComponent<BoxCollider>();
        note(m, "mover");
        m.transform().setLocalPosition({0, 0, -20});
        return m;
    }
    void note(Object& o, const char* label) {
        auto& r = o.addComponent<Recorder>();
        r.label = label;
        r.events = &events;
    }
    int countOf(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    BoxCollider& moverBox() { return *mover->getComponent<BoxCollider>(); }
    BoxCollider& zoneBox() { return *zone->getComponent<BoxCollider>(); }
    Scene& scene() { return engine.scene(); }

    Object* zone = nullptr;
    Object* mover = nullptr;
    std::vector<std::string> events;
};

struct ReportedChange {
    const char* what;
    bool startInside;  // then the change must end the overlap; else start it
    std::function<void(ChangeRig&)> before;
    std::function<void(ChangeRig&)> change;
    // Taken away at the end of the frame: made in a trigger callback, there is no later step
    // in that frame to see it go (see ReportedRemoval below).
    bool removes = false;
};

void PrintTo(const ReportedChange& c, std::ostream* out) {
    *out << c.what;
}

const ReportedChange kChanges[] = {
    {"written in", false, [](ChangeRig&) {},
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 3});
     }},
    {"placed in the world", false,
     [](ChangeRig& r) {
         testing::holdersAbove(*r.mover, 2).transform().setLocalPosition({5, 0, 0});
     },
     [](ChangeRig& r) {
         r.mover->transform().setPosition({0, 0, -3});
     }},
    {"written out", true,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 3});
     },
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 30});
     }},
    {"a far ancestor carries it in", false,
     [](ChangeRig& r) { testing::holdersAbove(*r.mover, 9); },
     [](ChangeRig& r) {
         testing::topOf(*r.mover).transform().setLocalPosition({0, 0, 20});
     }},
    {"a far ancestor turns it out", true,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 4});
         testing::holdersAbove(*r.mover, 9);
     },
     [](ChangeRig& r) { testing::topOf(*r.mover).transform().setLocalRotation(Quat::yaw(90)); }},
    {"handed to a parent in the zone", false, [](ChangeRig&) {},
     [](ChangeRig& r) {
         Object& carrier = r.scene().create("Carrier");
         carrier.transform().setLocalPosition({0, 0, 20});
         r.mover->setParent(&carrier, false);
     }},
    {"handed to a parent far away", true,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 2});
     },
     [](ChangeRig& r) {
         Object& carrier = r.scene().create("Carrier");
         carrier.transform().setLocalPosition({0, 0, 50});
         r.mover->setParent(&carrier, false);
     }},
    {"an ancestor wakes up", false,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 1});
         testing::holdersAbove(*r.mover, 3).setActive(false);
     },
     [](ChangeRig& r) { testing::topOf(*r.mover).setActive(true); }},
    {"an ancestor goes to sleep", true,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 1});
         testing::holdersAbove(*r.mover, 3);
     },
     [](ChangeRig& r) { testing::topOf(*r.mover).setActive(false); }},
    {"its box grows in", false,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, -7});
     },
     [](ChangeRig& r) {
         r.moverBox().setSize({1, 1, 6});
     }},
    {"its box shrinks out", true,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, -7});
         r.moverBox().setSize({1, 1, 6});
     },
     [](ChangeRig& r) {
         r.moverBox().setSize({1, 1, 1});
     }},
    {"its box's centre moves in", false,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, -7});
     },
     [](ChangeRig& r) {
         r.moverBox().setCenter({0, 0, 4});
     }},
    {"the zone's scale reaches it", false,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, -7});
     },
     [](ChangeRig& r) {
         r.zone->transform().setLocalScale({2, 1, 1});
     }},
    {"the zone becomes a trigger", false,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 1});
         r.zoneBox().setTrigger(false);
     },
     [](ChangeRig& r) { r.zoneBox().setTrigger(true); }},
    {"the zone stops being a trigger", true,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 1});
     },
     [](ChangeRig& r) { r.zoneBox().setTrigger(false); }},
    {"its collider is switched on", false,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 1});
         r.moverBox().setEnabled(false);
     },
     [](ChangeRig& r) { r.moverBox().setEnabled(true); }},
    {"the zone is switched off", true,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 1});
     },
     [](ChangeRig& r) { r.zoneBox().setEnabled(false); }},
    {"its collider is taken off", true,
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 1});
     },
     [](ChangeRig& r) { r.mover->removeComponent(r.moverBox()); }, true},
    {"a collider is added in the zone", false,
     [](ChangeRig& r) { r.mover->removeComponent(r.moverBox()); },
     [](ChangeRig& r) {
         r.mover->transform().setLocalPosition({0, 0, 1});
         r.mover->addComponent<BoxCollider>();
     }},
    {"a new box is made in the zone", false, [](ChangeRig& r) { r.mover->destroy(); },
     [](ChangeRig& r) {
         r.mover = &r.makeMover(r.scene());
         r.mover->transform().setLocalPosition({0, 0, 2});
     }},
    {"a new box is made under an old parent in the zone", false,
     [](ChangeRig& r) { r.mover->destroy(); },
     [](ChangeRig& r) {
         Object& box = r.zone->createChild("Inner");
         box.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
         r.note(box, "mover");
     }},
};

// When in the frame the change is made.
enum class Moment { BetweenFrames, InAFixedStep, InATriggerCallback };

const char* nameOf(Moment m) {
    switch (m) {
        case Moment::BetweenFrames:
            return "BetweenFrames";
        case Moment::InAFixedStep:
            return "InAFixedStep";
        case Moment::InATriggerCallback:
            return "InATriggerCallback";
    }
    return "";
}

void PrintTo(Moment m, std::ostream* out) {
    *out << nameOf(m);
}

class ReportedChangeTest : public ::testing::TestWithParam<std::tuple<ReportedChange, Moment>>,
                           public ChangeRig {
protected:
    void make(const std::function<void()>& change, Moment moment) {
        if (moment == Moment::BetweenFrames) return change();
        Object& hookObject = scene().create("Hook");
        auto& hook = hookObject.addComponent<Hook>();
        hook.once = change;
        if (moment == Moment::InAFixedStep) return;
        // A bell far from the zone, rung by a box brought into it: its callback makes the change.
        hookObject.transform().setLocalPosition({100, 0, 0});
        hookObject.addComponent<BoxCollider>().setTrigger(true);
        hook.onEnter = true;
        Object& ringer = scene().create("Ringer");
        ringer.transform().setLocalPosition({100, 0, 0.5f});
        ringer.addComponent<BoxCollider>();
    }
};

TEST_P(ReportedChangeTest, TheOverlapStartsOrEndsOnce) {
    // Named apart rather than bound as [c, moment]: a lambda may capture a structured binding
    // only from C++20 on, which clang 14 does not take.
    const auto& c = std::get<0>(GetParam());
    const auto& moment = std::get<1>(GetParam());
    c.before(*this);
    frames(3);
    ASSERT_EQ(countOf("zone:enter"), c.startInside ? 1 : 0);
    events.clear();
    make([this, &c] { c.change(*this); }, moment);
    frames(4);
    if (c.startInside) {
        EXPECT_EQ(countOf("zone:leave"), 1);
        EXPECT_EQ(countOf("zone:enter"), 0);
    } else {
        EXPECT_EQ(countOf("zone:enter"), 1);
        EXPECT_EQ(countOf("mover:enter"), 1);
        EXPECT_EQ(countOf("zone:leave"), 0);
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<ReportedChange, Moment>>& info) {
    std::string name;
    for (const char* p = std::get<0>(info.param).what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name + "_" + nameOf(std::get<1>(info.param));
}

std::vector<std::tuple<ReportedChange, Moment>> everyChangeAtEveryMoment() {
    std::vector<std::tuple<ReportedChange, Moment>> out;
    for (const ReportedChange& c : kChanges)
        for (Moment m : {Moment::BetweenFrames, Moment::InAFixedStep, Moment::InATriggerCallback})
            if (!(c.removes && m == Moment::InATriggerCallback)) out.emplace_back(c, m);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Changes, ReportedChangeTest,
                         ::testing::ValuesIn(everyChangeAtEveryMoment()), caseName);

// A box removed before a step has seen it go takes its overlaps with it, untold: at 60 fps the
// step after a trigger callback comes in the next frame, after the removal. Removed in a fixed
// step or between frames, it is still there for the next look, and leaves.
TEST(ReportedRemoval, ABoxLeavesTheZoneIfAStepSeesItGo) {
    for (Moment m : {Moment::BetweenFrames, Moment::InAFixedStep, Moment::InATriggerCallback}) {
        SCOPED_TRACE(nameOf(m));
        ChangeRig r;
        r.mover->transform().setLocalPosition({0, 0, 1});
        r.frames(3);
        ASSERT_EQ(r.countOf("zone:enter"), 1);
        auto remove = [&r] { r.mover->destroy(); };
        if (m == Moment::BetweenFrames) {
            remove();
        } else {
            Object& hookObject = r.scene().create("Hook");
            auto& hook = hookObject.addComponent<Hook>();
            hook.once = remove;
            hook.onEnter = m == Moment::InATriggerCallback;
            hookObject.addComponent<BoxCollider>().setTrigger(true);
            hookObject.transform().setLocalPosition({100, 0, 0});
            r.scene().create("Ringer").transform().setLocalPosition({100, 0, 0.5f});
            r.scene().findAny("Ringer")->addComponent<BoxCollider>();
        }
        r.frames(4);
        EXPECT_EQ(r.countOf("zone:leave"), m == Moment::InATriggerCallback ? 0 : 1);
        EXPECT_EQ(r.scene().findAny("Mover"), nullptr);
    }
}

TEST(ReportedList, AnObjectIsListedOnceAndOnlyWhereThereAreColliders) {
    ChangeRig r;
    r.frames(2);
    ASSERT_TRUE(r.scene().changedObjects().empty()) << "a step takes the list";
    Object& bare = r.scene().create("Bare");
    bare.transform().setLocalPosition({1, 2, 3});
    EXPECT_TRUE(r.scene().changedObjects().empty()) << "no collider on it or below it";
    r.mover->transform().setLocalPosition({0, 0, 1});
    r.mover->transform().setLocalScale({2, 2, 2});
    r.moverBox().setSize({2, 2, 2});
    EXPECT_EQ(r.scene().changedObjects(), (std::vector<Object*>{r.mover}));
    bare.transform().setLocalPosition({1, 2, 3});
    r.mover->transform().setLocalPosition({0, 0, 1});
    EXPECT_EQ(r.scene().changedObjects().size(), 1u) << "writing what is there changes nothing";
    r.mover->setParent(&bare, true);
    bare.transform().setLocalPosition({0, 0, 0});
    EXPECT_EQ(r.scene().changedObjects(), (std::vector<Object*>{r.mover, &bare}))
        << "the parent has a collider below it now";
    r.mover->destroy();
    r.frames(2);
    EXPECT_TRUE(r.scene().changedObjects().empty());
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// Notes which object's collider it met, and its update.
class Meeter : public ComponentOf<Meeter> {
public:
    static constexpr std::string_view kTypeName = "Meeter";
    std::vector<std::string>* events = nullptr;
    void triggerEnter(BoxCollider& other) override { events->push_back(other.object().name); }
    void update() override { events->push_back(object().name + ":update"); }
};

// The scene's lists are kept as components come and go, never rebuilt from a search: what they
// give must still be in creation order, objects first, then each object's components.
TEST(SceneLists, CollidersAndBehavioursComingAndGoingKeepTheCreationOrder) {
    ChangeRig r;
    std::vector<std::string> met;
    r.zone->transform().setLocalScale({10, 10, 10});
    r.zone->addComponent<Meeter>().events = &met;
    Object* made[4];
    for (int i = 0; i < 4; ++i) {
        made[i] = &r.scene().create(std::string(1, static_cast<char>('a' + i)));
        made[i]->transform().setLocalPosition({0, 0, 100});
        made[i]->addComponent<BoxCollider>();
    }
    r.frames(3);
    // b loses its collider; a new object comes, then a gets a second collider, c a behaviour.
    made[1]->removeComponent(*made[1]->getComponent<BoxCollider>());
    r.frames(2);
    Object& e = r.scene().create("e");
    e.addComponent<BoxCollider>();
    e.transform().setLocalPosition({0, 0, 100});
    made[0]->addComponent<BoxCollider>().setCenter({0, 0, 1});
    made[2]->addComponent<Meeter>().events = &met;
    made[0]->addComponent<Meeter>().events = &met;
    met.clear();
    r.frames(1);
    EXPECT_EQ(met, (std::vector<std::string>{"Zone:update", "a:update", "c:update"}));
    met.clear();
    for (Object* o : {made[0], made[1], made[2], made[3], &e})
        o->transform().setLocalPosition({0, 0, 1});
    r.frames(3);
    std::erase_if(met, [](const std::string& s) { return s.ends_with(":update"); });
    // The zone's collider is older than everything it meets, so every pair has it first: each
    // pair tells the zone, then the other (a's two colliders, then c's, d's and e's).
    EXPECT_EQ(met, (std::vector<std::string>{"a", "Zone", "a", "Zone", "c", "Zone", "d", "e"}));
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// Taps on boxes go to the nearest live one along the ray, the one made first among equals: the
// boxes that have not moved since the last step are found through the trigger contacts (among
// those that moved lately, or in the strips once they have stood still a while), the others
// computed afresh; all must give what a look at every box would.
class TapRig : public EngineFixture {
public:
    TapRig() {
        loadScene("S", [this](Engine&, Scene& s) {
            camera = &s.create("Camera");
            camera->addComponent<Camera>();
            front = &target(s, "Front", 5);
            back = &target(s, "Back", 10);
        });
        frames(3);
    }
    Object& target(Scene& s, const char* name, float z) {
        Object& o = s.create(name);
        o.transform().setLocalPosition({0, 0, z});
        o.addComponent<BoxCollider>().setSize({4, 4, 1});
        return o;
    }
    const char* hit() {
        Object* o = engine.hitTest({270, 480});
        return o ? o->name.c_str() : "nothing";
    }
    Scene& scene() { return engine.scene(); }
    Object* camera = nullptr;
    Object* front = nullptr;
    Object* back = nullptr;
};

struct TapCase {
    const char* what;
    std::function<void(TapRig&)> change;
    const char* taken;
};

void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.what;
}

const TapCase kTapCases[] = {
    {"nothing changed", [](TapRig&) {}, "Front"},
    {"the front box moved behind the back one",
     [](TapRig& r) {
         r.front->transform().setLocalPosition({0, 0, 20});
     },
     "Back"},
    {"its parent carried the back box to the front",
     [](TapRig& r) {
         Object& holder = r.scene().create("Holder");
         r.back->setParent(&holder, true);
         holder.transform().setLocalPosition({0, 0, -8});
     },
     "Back"},
    {"the front box was switched off",
     [](TapRig& r) { r.front->getComponent<BoxCollider>()->setEnabled(false); }, "Back"},
    {"the front box went to sleep", [](TapRig& r) { r.front->setActive(false); }, "Back"},
    // Gone at the end of the frame: a tap before the next frame must not look at it.
    {"the front box was removed", [](TapRig& r) { r.front->destroy(); }, "Back"},
    {"the front box's collider was removed",
     [](TapRig& r) { r.front->removeComponent(*r.front->getComponent<BoxCollider>()); }, "Back"},
    {"the front box was removed with its parent",
     [](TapRig& r) {
         Object& holder = r.scene().create("Holder");
         r.front->setParent(&holder, true);
         holder.destroy();
     },
     "Back"},
    {"a new box stands nearer", [](TapRig& r) { r.target(r.scene(), "New", 2); }, "New"},
    {"a new box of the first size stands nearer",
     [](TapRig& r) {
         Object& o = r.scene().create("New");
         o.transform().setLocalPosition({0, 0, 2});
         o.addComponent<BoxCollider>();  // nothing reported: it is simply new
     },
     "New"},
    {"a new box stands as near as the front one: the front one is older",
     [](TapRig& r) { r.target(r.scene(), "New", 5); }, "Front"},
    {"the back box came as near as the front one: the front one is older",
     [](TapRig& r) {
         r.back->transform().setLocalPosition({0, 0, 5});
     },
     "Front"},
    {"the front box went as far as the back one: the front one is older",
     [](TapRig& r) {
         r.front->transform().setLocalPosition({0, 0, 10});
     },
     "Front"},
    {"everything moved far along x, out of the first strip",
     [](TapRig& r) {
         for (Object* o : {r.camera, r.front, r.back}) {
             Vec3 p = o->transform().localPosition();
             o->transform().setLocalPosition({p.x + 500, p.y, p.z});
         }
     },
     "Front"},
    {"the camera turned away", [](TapRig& r) { r.camera->transform().rotateY(180); }, "nothing"},
};

// When the tap comes after the change: at once, after a frame too short for a fixed step (the
// contacts know of new boxes but have not looked at them), or after steps that saw it.
enum class TapAfter { AtOnce, AFrameWithoutAStep, Steps };

void PrintTo(TapAfter a, std::ostream* out) {
    *out << static_cast<int>(a);
}

// Whether the boxes stood still long enough before the change to be kept in the strips.
enum class Before { JustMade, StoodStill };

void PrintTo(Before b, std::ostream* out) {
    *out << static_cast<int>(b);
}

using TapParam = std::tuple<TapCase, TapAfter, Before>;

class TapAfterChangeTest : public ::testing::TestWithParam<TapParam>, public TapRig {};

TEST_P(TapAfterChangeTest, TheNearestBoxTakesTheTap) {
    const auto& [c, after, before] = GetParam();
    if (before == Before::StoodStill) frames(30);
    c.change(*this);
    if (after == TapAfter::AFrameWithoutAStep) engine.frame(0.001);
    if (after == TapAfter::Steps) frames(3);
    EXPECT_STREQ(hit(), c.taken);
}

std::string tapCaseName(const ::testing::TestParamInfo<TapParam>& param) {
    static const char* const kAfter[] = {"AtOnce", "AfterAFrameWithoutAStep", "AfterSteps"};
    static const char* const kBefore[] = {"JustMade", "StoodStill"};
    std::string name;
    for (const char* p = std::get<0>(param.param).what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name + "_" + kAfter[static_cast<int>(std::get<1>(param.param))] + "_" +
           kBefore[static_cast<int>(std::get<2>(param.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TapAfterChangeTest,
    ::testing::Combine(::testing::ValuesIn(kTapCases),
                       ::testing::Values(TapAfter::AtOnce, TapAfter::AFrameWithoutAStep,
                                         TapAfter::Steps),
                       ::testing::Values(Before::JustMade, Before::StoodStill)),
    tapCaseName);

}  // namespace
}  // namespace rs
