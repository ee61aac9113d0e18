// The order of a frame's moments, timed sequences, template copies and scene changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "platform/collider.h"

namespace rs {
namespace {

using testing::EngineFixture;
using testing::Recorder;

// Picks the events of one recorder, in order and without the label: with "a", "a:start" gives
// "start". The colon is part of the match, so a label that begins with another label is not taken
// for it.
std::vector<std::string> only(const std::vector<std::string>& events, const std::string& label) {
    std::vector<std::string> out;
    for (auto& e : events)
        if (e.rfind(label + ":", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

// Every recorder made through recorder() writes to the one events list; tests filter it with
// only() and clear it to drop what came before.
class MomentsTest : public ::testing::Test, public EngineFixture {
protected:
    Recorder& recorder(Object& o, const std::string& label) {
        return o.addComponent<Recorder>(label, &events);
    }
    std::vector<std::string> events;
};

TEST_F(MomentsTest, OneFrameRunsItsMomentsInTheDocumentedOrder) {
    // Loading alone gives awake and loaded; start waits for the first frame.
    loadScene("S", [this](Engine&, Scene& s) { recorder(s.create("A"), "a"); });
    EXPECT_EQ(only(events, "a"), (std::vector<std::string>{"awake", "loaded"}));
    events.clear();
    // 0.025 s holds one fixed step of 0.02 s.
    engine.frame(0.025);
    EXPECT_EQ(only(events, "a"),
              (std::vector<std::string>{"start", "fixed", "update", "late", "gui"}));
}

TEST_F(MomentsTest, FixedStepsCatchUpWithTheFrames) {
    loadScene("S", [this](Engine&, Scene& s) { recorder(s.create("A"), "a"); });
    frames(60);  // one second at 60 frames a second
    auto seen = only(events, "a");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "fixed"), 50);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "update"), 60);
    events.clear();
    engine.frame(0.1);  // a slow frame runs five fixed steps before its update
    EXPECT_EQ(only(events, "a"), (std::vector<std::string>{"fixed", "fixed", "fixed", "fixed",
                                                           "fixed", "update", "late", "gui"}));
}

TEST_F(MomentsTest, AComponentAddedDuringAFrameStartsBeforeItsFirstUpdate) {
    loadScene("S", [this](Engine&, Scene& s) {
        auto& spawner = recorder(s.create("Spawner"), "spawner");
        spawner.onUpdate = [this](Recorder& self) {
            // Without this check every update of the spawner would add one more recorder, all
            // labelled late.
            if (self.engine().time().frameCount != 2) return;
            recorder(self.engine().scene().create("Late"), "late");
        };
    });
    frames(3);
    auto seen = only(events, "late");
    // A 1/60 s frame is shorter than the 0.02 s step, so whether a fixed step falls in it depends
    // on the time left over; the order of the rest does not.
    std::erase(seen, "fixed");
    EXPECT_EQ(seen, (std::vector<std::string>{"awake", "start", "update", "late", "gui"}));
}

TEST_F(MomentsTest, InactiveObjectsWaitWithCreationAndGetNoCalls) {
    Object* off = nullptr;
    loadScene("S", [&](Engine&, Scene& s) {
        off = &s.create("Off");
        // Switched off before the recorder is added, so that its awake has to wait. There is no
        // loaded in the later list, as the scene had loaded before the object woke.
        off->setActive(false);
        recorder(*off, "off");
    });
    frames(2);
    EXPECT_TRUE(only(events, "off").empty());
    off->setActive(true);
    frames(1);
    auto seen = only(events, "off");
    std::erase(seen, "fixed");
    EXPECT_EQ(seen, (std::vector<std::string>{"awake", "start", "update", "late", "gui"}));
}

// A component whose sequence notes each step with the game time it ran at.
class Stepper : public ComponentOf<Stepper> {
public:
    static constexpr std::string_view kTypeName = "Stepper";
    // Belongs to the test and must be set before run starts, which writes through it at once.
    std::vector<double>* steps = nullptr;
    double wait = 0.215;
    int count = 3;

    // Notes the time before each wait, so count waits give count times and then -1, which no game
    // time can be: 4 entries for a count of 3.
    Sequence run() {
        for (int i = 0; i < count; ++i) {
            steps->push_back(engine().time().time);
            co_await waitSeconds(wait);
        }
        steps->push_back(-1);  // the end
    }
};

class SequencesTest : public MomentsTest {
protected:
    void SetUp() override {
        loadScene("S", [this](Engine&, Scene& s) {
            owner = &s.create("Owner");
            stepper = &owner->addComponent<Stepper>();
            stepper->steps = &steps;
        });
        // One frame lets the stepper have its start before a test begins a sequence on it.
        frames(1);
    }
    Object* owner = nullptr;
    Stepper* stepper = nullptr;
    std::vector<double> steps;
};

TEST_F(SequencesTest, FirstStepAtOnceThenTheFirstFrameAtOrAfterEachWait) {
    double started = engine.time().time;
    // startSequence runs the body up to its first co_await before it returns, so the first time is
    // there with no frame run.
    stepper->startSequence(stepper->run());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_DOUBLE_EQ(steps[0], started);
    frames(60);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[3], -1);
    EXPECT_FALSE(stepper->hasRunningSequences());
}

// Each wait counts from when the step before it was due, not from the frame it ran in: step k of
// waits of s seconds runs in the first frame at or after k x s, at any frame rate.
TEST_F(SequencesTest, StepsKeepTheirScheduleAtAnyFrameRate) {
    struct Case {
        float wait;
        const char* why;
    };
    const Case cases[] = {
        {0.215f, "12.9 frames at 60 a second"},
        {0.2f, "a hair over 12 frames at 60 in single precision: still 12"},
        {0.1f, "6 frames at 60, 3 at 30"},
        {0.13f, "7.8 frames at 60"},
        {0.035f, "less than a frame at 30: one step a frame"},
    };
    for (double fps : {30.0, 60.0, 144.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(fps) + " fps, " + c.why);
            steps.clear();
            stepper->wait = c.wait;
            stepper->count = 30;
            double started = engine.time().time;
            stepper->startSequence(stepper->run());
            // Eight seconds cover the longest case, 30 x 0.215 = 6.45 s, so each sequence has
            // ended before the next one starts on the same stepper.
            frames(static_cast<int>(fps * 8), 1.0 / fps);
            ASSERT_EQ(steps.size(), 31u);
            long long previousFrame = 0;
            // Step 0 ran at the start and entry 30 is the end mark, so only the entries between
            // are checked against the schedule.
            for (int k = 1; k < 30; ++k) {
                long long frame = std::llround((steps[k] - started) * fps);
                // The first frame at or after the moment the step was due.
                double due = k * static_cast<double>(c.wait) * fps;
                // At 0.215 s and 60 a second, step 10 is due at 129.0 and runs in frame 129;
                // counting from the frame each step ran in, 13 frames a time, would give 130. The
                // 1e-4 keeps 0.2f, which is about 12.0000002 frames, from being rounded up to 13,
                // and the max keeps two steps out of one frame.
                long long expected =
                    std::max(previousFrame + 1, std::llround(std::ceil(due - 1e-4)));
                EXPECT_EQ(frame, expected) << "step " << k;
                previousFrame = frame;
            }
        }
    }
}

// A pause of its component holds a step up; the schedule then starts afresh from the frame the
// step runs in, with no burst of steps to catch up.
TEST_F(SequencesTest, AStepHeldUpLongerThanAFrameStartsTheScheduleAfresh) {
    stepper->wait = 0.1;
    stepper->count = 10;
    stepper->startSequence(stepper->run());
    // Step 1 comes in frame 6; step 2 is due in frame 12, while the component is off.
    frames(7);
    ASSERT_EQ(steps.size(), 2u);
    stepper->setEnabled(false);
    frames(60);
    EXPECT_EQ(steps.size(), 2u);
    stepper->setEnabled(true);
    frames(1);
    ASSERT_EQ(steps.size(), 3u);
    double resumed = steps[2];
    // 0.1 s is 6 frames counted from the resumed step: none in the first five, one in the sixth.
    frames(5);
    EXPECT_EQ(steps.size(), 3u) << "no burst";
    frames(1);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_NEAR(steps[3] - resumed, 0.1, 1e-9);
}

struct Poller : ComponentOf<Poller> {
    static constexpr std::string_view kTypeName = "Poller";
    std::vector<double> times;
    Sequence run() {
        for (int i = 0; i < 30; ++i) co_await nextFrame();
        times.push_back(engine().time().time);
        co_await waitSeconds(0.1);
        times.push_back(engine().time().time);
    }
};

TEST_F(SequencesTest, AWaitAfterFramesOfPollingCountsFromTheLastOfThem) {
    auto& poller = owner->addComponent<Poller>();
    frames(1);
    poller.startSequence(poller.run());
    frames(60);
    ASSERT_EQ(poller.times.size(), 2u);
    // Had the wait counted from the start of the sequence, half a second of polling earlier, its
    // 0.1 s would be long past and the gap far shorter.
    EXPECT_NEAR(poller.times[1] - poller.times[0], 0.1, 1e-9);
}

TEST_F(SequencesTest, ASequenceEndsWithItsComponentOrItsObjectGoingInactive) {
    struct Case {
        const char* how;
        std::function<void(Object&, Stepper&)> end;
    };
    std::vector<Case> cases = {
        {"object removed", [](Object& o, Stepper&) { o.destroy(); }},
        {"component removed", [](Object& o, Stepper& s) { o.removeComponent(s); }},
        {"object deactivated", [](Object& o, Stepper&) { o.setActive(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        Object& o = engine.scene().create("Owner");
        auto& s = o.addComponent<Stepper>();
        std::vector<double> seen;
        s.steps = &seen;
        s.count = 100;
        frames(1);
        s.startSequence(s.run());
        // After end the references o and s may point at nothing, so the object is reached only
        // through this handle, which turns empty when it is destroyed.
        Ref<Object> alive = o;
        c.end(o, s);
        frames(60);
        EXPECT_EQ(seen.size(), 1u);
        // Only the deactivated case gets in here: the removed object empties the handle, and the
        // one that lost its component is still active.
        if (alive && !alive->activeSelf()) {
            // Coming back does not revive the old sequence.
            alive->setActive(true);
            frames(60);
            EXPECT_EQ(seen.size(), 1u);
        }
    }
}

// The nested call to startSequence puts "second" in the log before it returns, so it must stand
// ahead of "first ends".
struct Chain : ComponentOf<Chain> {
    static constexpr std::string_view kTypeName = "Chain";
    std::vector<std::string> log;
    Sequence second() {
        log.push_back("second");
        co_return;
    }
    Sequence first() {
        log.push_back("first");
        co_await waitSeconds(0.1);
        startSequence(second());
        log.push_back("first ends");
    }
};

TEST_F(SequencesTest, ASequenceThatStartsAnotherRunsItsFirstStepAtOnce) {
    auto& chain = owner->addComponent<Chain>();
    frames(1);
    chain.startSequence(chain.first());
    frames(10);
    EXPECT_EQ(chain.log, (std::vector<std::string>{"first", "second", "first ends"}));
}

// A component with handles, for template copies.
class Linker : public ComponentOf<Linker> {
public:
    static constexpr std::string_view kTypeName = "Linker";
    Ref<Object> inner;
    Ref<BoxCollider> innerCollider;
    Ref<Object> outer;
    std::vector<Ref<Object>> list;
    int number = 0;
    // The handles come in three shapes, to an object, to a component and in a list, as a copy has
    // to re-point each of them.
    void fields(FieldVisitor& v) override {
        v.field("inner", inner);
        v.field("innerCollider", innerCollider);
        v.field("outer", outer);
        v.field("list", list);
        v.field("number", number);
    }
};

TEST_F(MomentsTest, ATemplateCopyPointsItsInnerHandlesAtItsOwnParts) {
    loadScene("S", [](Engine&, Scene&) {});
    Object& outside = engine.scene().create("Outside");
    Object& root = engine.templates().add("Train");
    Object& wheel = root.createChild("Wheel");
    auto& wheelCollider = wheel.addComponent<BoxCollider>();
    wheelCollider.setSize({2, 3, 4});
    Object& hidden = root.createChild("Hidden");
    hidden.setActive(false);
    auto& link = root.addComponent<Linker>();
    link.inner = wheel;
    link.innerCollider = wheelCollider;
    link.outer = outside;
    // One inner and one outer handle in the same list: each has to be judged by itself.
    link.list = {Ref<Object>(wheel), Ref<Object>(outside)};
    link.number = 7;

    // Inspecting a template reads its fields without copying anything.
    EXPECT_EQ(engine.templates().get("Train")->getComponent<Linker>()->number, 7);
    EXPECT_EQ(engine.scene().count("Train"), 0);

    // Handles to parts under root lead to the matching parts of the copy; a handle to something
    // else, such as outside, keeps its target.
    Object& copy = engine.instantiate(root);
    auto* copied = copy.getComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    Object* copiedWheel = copy.findChild("Wheel");
    ASSERT_NE(copiedWheel, nullptr);
    EXPECT_EQ(copied->inner.get(), copiedWheel);
    EXPECT_EQ(copied->innerCollider.get(), copiedWheel->getComponent<BoxCollider>());
    EXPECT_EQ(copied->innerCollider->size(), (Vec3{2, 3, 4}));
    EXPECT_EQ(copied->outer.get(), &outside);
    EXPECT_EQ(copied->list[0].get(), copiedWheel);
    EXPECT_EQ(copied->list[1].get(), &outside);
    EXPECT_EQ(copied->number, 7);
    EXPECT_FALSE(copy.findChild("Hidden")->activeSelf());
    // The template is untouched by what happens to the copy.
    copiedWheel->destroy();
    // A frame is run so that the destruction is complete before the handles are read.
    frames(1);
    EXPECT_EQ(link.inner.get(), &wheel);
    EXPECT_FALSE(copied->inner);
}

class ScenesTest : public MomentsTest {
protected:
    void SetUp() override {
        engine.registerScene("First", [this](Engine&, Scene& s) {
            recorder(s.create("Old"), "old");
            Object& keeper = s.create("Keeper");
            recorder(keeper, "keeper");
            keeper.surviveSceneChange();
            Object& stepOwner = s.create("Stepper");
            stepper = &stepOwner.addComponent<Stepper>();
            stepper->steps = &steps;
            // Long enough, 100 x 0.215 = 21.5 s, that only the scene change can end it within a
            // test.
            stepper->count = 100;
        });
        engine.registerScene("Second",
                             [this](Engine&, Scene& s) { recorder(s.create("New"), "new"); });
        engine.loadSceneNow("First");
        frames(1);
        stepper->startSequence(stepper->run());
        events.clear();
    }
    Stepper* stepper = nullptr;
    std::vector<double> steps;
};

TEST_F(ScenesTest, LoadingHappensAtTheEndOfTheFrameAndKeepsOnlySurvivors) {
    Ref<Object> old = engine.scene().find("Old");
    Ref<Object> keeper = engine.scene().find("Keeper");
    engine.loadScene("Second");
    EXPECT_EQ(engine.scene().name(), "First");
    frames(1);
    EXPECT_EQ(engine.scene().name(), "Second");
    EXPECT_FALSE(old);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(engine.scene().find("Keeper"), keeper.get());
    // The old frame's update ran, then the new scene woke, then every live component heard of it.
    EXPECT_EQ(only(events, "new"), (std::vector<std::string>{"awake", "loaded"}));
    // The keeper also logged the moments of the last frame, so only the end of its list is
    // checked.
    auto kept = only(events, "keeper");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), "loaded");
    frames(60);
    // The sequence would have noted five steps by now had it lived on.
    EXPECT_EQ(steps.size(), 1u);  // the old scene's sequence ended with it
    // Entries 0 and 1 are awake and loaded; start came with the first of the frames after.
    EXPECT_EQ(only(events, "new")[2], "start");
}

TEST_F(ScenesTest, AnUnknownSceneLogsAnErrorAndTheCurrentOneRunsOn) {
    engine.loadScene("Nowhere");
    frames(1);
    EXPECT_EQ(engine.scene().name(), "First");
    EXPECT_TRUE(capture.contains("Scene \"Nowhere\" does not exist"));
    // The old objects are still there, so the failed request cleared nothing.
    EXPECT_NE(engine.scene().find("Old"), nullptr);
}

}  // namespace
}  // namespace rs
