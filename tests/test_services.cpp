// The offline services: answers in later frames, acted-out failures, the leaderboards and video
// screens, analytics lines, the service settings, the browser opener, and the start-up components.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/game_manager.h"
#include "menu/game_analytics.h"
#include "menu/manage_google_services.h"
#include "platform/engine.h"
#include "platform/file_writer.h"
#include "platform/object.h"
#include "platform/offline_services.h"
#include "platform/ui.h"
#include "platform/url_opener.h"
#include "scratch.h"
#include "tap_input.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using ShowResult = AdsService::ShowResult;

// Splits at each newline, so text ending in one gives no extra empty entry: "one\n" becomes
// {"one"}. A file that cannot be opened gives an empty list, which then shows up as a mismatch in
// the calling comparison.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The stream is a temporary, so it is flushed and closed before the next statement runs and a
// reader can open the file at once. Old contents are replaced. Missing directories are not
// created, and a failed open goes unnoticed here.
void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path) << contents;
}

// Calls `onClick` when tapped: game code asking a service from a button.
class Caller : public ComponentOf<Caller> {
public:
    static constexpr std::string_view kTypeName = "Caller";
    std::function<void()> onClick;
    int clicks = 0;
    void click() override {
        // Counted before the handler and whether or not there is one, so tests that leave onClick
        // empty can still tell whether a tap reached the button.
        ++clicks;
        if (onClick) onClick();
    }
};

// Counts the frames in which the game saw the back key.
class BackKeyWatcher : public ComponentOf<BackKeyWatcher> {
public:
    static constexpr std::string_view kTypeName = "BackKeyWatcher";
    int seen = 0;
    void update() override {
        // Polled once per frame, so one press held down for a single frame adds one. A screen that
        // takes the key for itself leaves the count where it was.
        if (engine().backKeyDown()) ++seen;
    }
};

// An engine running on the offline stand-ins, with a game scene holding a button and a watcher.
class ServicesTest : public ::testing::Test {
public:
    // The services exist before the engine that is given pointers to them, so they learn about the
    // engine in a second step, through attach. After that the scenes are registered and the game
    // scene is built, which is what fills in caller and watcher.
    ServicesTest()
        : dir(rs::testing::freshDirectory("services")),
          services(dir + "/analytics.log", log),
          engine({&store, nullptr, &log, &services.games, &services.ads, &services.analytics}),
          capture(log) {
        services.attach(engine);
        // The flag is static and outlives the fixture. A start-up test leaves it true, and a later
        // test in the same process would then skip its own start-up, so it is cleared both here
        // and in the destructor.
        ManageGoogleServices::enteringGame = false;
        engine.registerScene("Game", [this](Engine&, Scene& scene) { buildGame(scene); });
        // Points watcher at the new scene's component, so after a change to this scene the tests
        // read a count that starts at zero. There is no button here, and caller is not set again.
        engine.registerScene("Other", [this](Engine&, Scene& scene) {
            watcher = scene.create("Watcher").addComponent<BackKeyWatcher>();
        });
        engine.loadSceneNow("Game");
        frames(1);
    }
    ~ServicesTest() override {
        ManageGoogleServices::enteringGame = false;
        // The overload with an error code reports a failed removal without throwing. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void buildGame(Scene& scene) {
        Object& canvas = scene.create("Canvas");
        canvas.addComponent<RectTransform>().stretch();
        canvas.addComponent<Canvas>();
        Object& button = canvas.createChild("Game Button");
        button.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {400, 200});
        button.addComponent<Image>();
        caller = button.addComponent<Caller>();
        watcher = scene.create("Watcher").addComponent<BackKeyWatcher>();
    }

    // The same input goes to each of the n frames, so a key press passed with n above one would be
    // repeated. pressBack therefore runs its single frame itself.
    void frames(int n, const FrameInput& input = {}) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60, input);
    }
    // Time moves on by running frames, not by the clock. Sums of 1/60 are inexact and may end a
    // hair below the target, so the small slack in the loop keeps that rounding from costing an
    // extra frame.
    void wait(double seconds) {
        double until = engine.time().time + seconds;
        while (engine.time().time < until - 1e-9) frames(1);
    }
    // Runs frames until `done` holds, for at most `seconds` of game time.
    bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
        double until = engine.time().time + seconds;
        while (!done() && engine.time().time < until) frames(1);
        // Asked once more after the loop, so an answer that arrives in the very last frame still
        // counts. If the condition holds at the start no frame is run, and a timeout gives false.
        return done();
    }
    // The return type has to be void for ASSERT_TRUE, which returns from the function it stands
    // in. A missing tap point therefore records a failure and ends this helper, while the calling
    // test carries on.
    void tap(Object& target) {
        auto point = engine.tapPoint(target);
        ASSERT_TRUE(point.has_value()) << target.name;
        rs::testing::tapAt(engine, *point, 1.0 / 60);
    }
    void pressBack() {
        // Press and release fall into the same frame, so the next frame starts with the key up and
        // the call amounts to one press in one frame.
        FrameInput back;
        back.backDown = true;
        back.backUp = true;
        engine.frame(1.0 / 60, back);
    }
    // Replaces the whole set instead of adding to it: "none" or an empty list clears what an
    // earlier call set. The services look at this same object when they answer, so a change also
    // reaches calls that are still waiting.
    void setFaults(std::string_view list) {
        std::string error;
        ASSERT_TRUE(parseServiceFaults(list, services.faults, error)) << error;
    }
    Object* find(std::string_view name) { return engine.scene().findAny(name); }

    // Waits for an answer but does not look at whether it was a success, so with "signin-fails"
    // set it would pass and leave the player signed out. Call it before setting such a fault.
    void signIn() {
        bool done = false;
        services.games.signIn([&](const GamesService::SignInResult&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    // Initialises the ads and loads a video; returns whether both succeeded.
    bool readyVideo() {
        // Optionals keep "no answer yet" apart from "answered with a failure" while waiting. At
        // the end value_or(false) folds both into false.
        std::optional<bool> initialized, loaded;
        // The order matters: loading before the ads are initialised is answered with a
        // NOT_INITIALIZED failure, so the load is asked for once the initialisation has answered.
        services.ads.configure(kDefaultAdsGameId, "banner", "rewardedVideo");
        services.ads.initialize([&](bool ok, const std::string&) { initialized = ok; });
        waitUntil([&] { return initialized.has_value(); });
        services.ads.loadRewardedVideo([&](bool ok, const std::string&) { loaded = ok; });
        waitUntil([&] { return loaded.has_value(); });
        return initialized.value_or(false) && loaded.value_or(false);
    }

    // Members are built in this order and destroyed in reverse. The directory and the log come
    // before the services that take them, and the store and the services before the engine that
    // holds pointers to them, so the engine goes away while they still exist.
    std::string dir;
    Log log;
    MemoryStore store;
    OfflineServices services;
    Engine engine;
    LogCapture capture;
    Ref<Caller> caller;
    Ref<BackKeyWatcher> watcher;
};

// ---- Faults ----------------------------------------------------------------------------------

TEST(ServiceFaultsTest, ListsParseIntoFaultsAndUnknownNamesAreNamedInTheError) {
    struct Case {
        std::string list;
        bool ok;
        std::string described;  // or, on failure, what the error must name
    };
    // The rows fix the parsing rules: blanks around a name are dropped, an empty entry after a
    // trailing comma is ignored, and case matters. The description follows a fixed order, not the
    // order of the list, so " ad-fails , signin-fails " comes back as "signin-fails,ad-fails".
    const Case cases[] = {
        {"", true, "none"},
        {"none", true, "none"},
        {"signin-fails", true, "signin-fails"},
        {" ad-fails , signin-fails ", true, "signin-fails,ad-fails"},
        {"signin-fails,", true, "signin-fails"},
        {"games-unavailable,signin-fails,leaderboard-fails,ads-init-fails,ad-load-fails,"
         "ad-skipped,ad-fails",
         true,
         "games-unavailable,signin-fails,leaderboard-fails,ads-init-fails,ad-load-fails,"
         "ad-skipped,ad-fails"},
        {"signin-fails,bogus", false, "bogus"},
        {"Signin-Fails", false, "Signin-Fails"},
    };
    for (const Case& c : cases) {
        ServiceFaults faults;
        // Starting from a fault that is already set tests two things at once. A good list has to
        // replace it, so "none" turns "ad-skipped" into "none", and a bad list has to leave it
        // standing even when its first name was valid, as in "signin-fails,bogus".
        faults.set(ServiceFault::AdSkipped);
        std::string error;
        EXPECT_EQ(parseServiceFaults(c.list, faults, error), c.ok) << c.list;
        if (c.ok) {
            EXPECT_EQ(faults.describe(), c.described) << c.list;
        } else {
            EXPECT_NE(error.find(c.described), std::string::npos) << error;
            EXPECT_EQ(faults.describe(), "ad-skipped") << "a bad list leaves the faults alone";
        }
    }
}

// ---- Answers come in a later frame -----------------------------------------------------------

struct LaterCase {
    const char* name;
    // Handed to setFaults before the call, so an empty string means no faults.
    const char* faults;
    // Starts the call; `answered` is to be called by the answer.
    std::function<void(ServicesTest&, std::function<void()> answered)> call;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const LaterCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds GetParam to a fixture that already derives from ::testing::Test.
// TestWithParam would bring in a second Test base.
class AnswersTest : public ServicesTest, public ::testing::WithParamInterface<LaterCase> {};

TEST_P(AnswersTest, ComeInALaterFrameThanACallFromAButton) {
    setFaults(GetParam().faults);
    // Minus one stands for "has not happened yet", a value the frame counter does not reach.
    long long calledIn = -1, answeredIn = -1;
    caller->onClick = [&] {
        calledIn = engine.time().frameCount;
        GetParam().call(*this, [&] { answeredIn = engine.time().frameCount; });
        // Checked while the click handler is still running, directly after the call, so a callback
        // made from inside the service call is caught here and not mistaken for a quick answer.
        EXPECT_EQ(answeredIn, -1) << "answered inside the call";
    };
    tap(caller->object());
    ASSERT_NE(calledIn, -1);
    ASSERT_TRUE(waitUntil([&] { return answeredIn != -1; }));
    // Strictly later: an answer given after the handler returned but still within the same frame
    // fails too.
    EXPECT_GT(answeredIn, calledIn);
}

// The rows mix successes with refusals on purpose, since an early failure answer would be the
// easiest one to give from inside the call. The test looks at when the answer comes and not at
// what it says.
const LaterCase kLaterCases[] = {
    {"MakeAvailable", "games-unavailable",
     [](ServicesTest& t, auto answered) { t.services.games.makeAvailable(answered); }},
    {"SignIn", "",
     [](ServicesTest& t, auto answered) {
         t.services.games.signIn([answered](const auto&) { answered(); });
     }},
    {"SignInFails", "signin-fails",
     [](ServicesTest& t, auto answered) {
         t.services.games.signIn([answered](const auto&) { answered(); });
     }},
    {"Leaderboards", "",
     [](ServicesTest& t, auto answered) {
         // The second argument is the callback for the closing of the screen, which these rows
         // have no use for. The answer counted here is the one given on opening.
         t.services.games.showAllLeaderboards([answered](bool, const auto&) { answered(); }, {});
     }},
    {"LeaderboardsFail", "leaderboard-fails",
     [](ServicesTest& t, auto answered) {
         t.services.games.showAllLeaderboards([answered](bool, const auto&) { answered(); }, {});
     }},
    {"AdsInitialize", "",
     [](ServicesTest& t, auto answered) {
         t.services.ads.configure("1", "banner", "rewardedVideo");
         t.services.ads.initialize([answered](bool, const auto&) { answered(); });
     }},
    {"VideoLoad", "",
     [](ServicesTest& t, auto answered) {
         // The ads have not been initialised in this row, so the answer is the refusal for that,
         // and it has to wait for a later frame like a real result.
         t.services.ads.loadRewardedVideo([answered](bool, const auto&) { answered(); });
     }},
    {"VideoFails", "ad-fails",
     [](ServicesTest& t, auto answered) {
         t.services.ads.showRewardedVideo([answered](ShowResult) { answered(); });
     }},
    {"VideoNotLoaded", "",
     [](ServicesTest& t, auto answered) {
         // No video was loaded, so this covers the refusal without a fault, whereas the row before
         // gets its failure from "ad-fails".
         t.services.ads.showRewardedVideo([answered](ShowResult) { answered(); });
     }},
};

// The lambda gives each case a readable name, such as
// EveryCall/AnswersTest.ComeInALaterFrameThanACallFromAButton/SignIn. googletest requires these
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryCall, AnswersTest, ::testing::ValuesIn(kLaterCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Every fault drives its failure answer ---------------------------------------------------

struct FaultCase {
    const char* fault;
    // Carries out the whole exchange and describes how it ended.
    std::function<std::string(ServicesTest&)> outcome;
    // The text that outcome returns with no faults set, while the field below holds the text with
    // the fault set. Both are compared in full, so they must match the wording of the outcome
    // helpers.
    const char* healthy;
    const char* faulty;
};

// A failure with an empty message gets its own wording, so a row that expects "failed" also checks
// that the service gave some explanation.
std::string describeDone(bool ok, const std::string& error) {
    if (ok) return "ok";
    return error.empty() ? "failed without a message" : "failed";
}

// Joins the status code and the ending into one text, such as "SUCCESS ok" or "SIGN_IN_FAILED
// failed". The result is copied into the optional because it is read after the callback has
// returned.
std::string signInOutcome(ServicesTest& t) {
    std::optional<GamesService::SignInResult> result;
    t.services.games.signIn([&](const GamesService::SignInResult& r) { result = r; });
    if (!t.waitUntil([&] { return result.has_value(); })) return "no answer";
    return result->statusCode + " " + describeDone(result->success, result->error);
}

std::string leaderboardsOutcome(ServicesTest& t) {
    std::optional<std::string> opened;
    t.services.games.showAllLeaderboards(
        [&](bool ok, const std::string& error) { opened = describeDone(ok, error); }, {});
    if (!t.waitUntil([&] { return opened.has_value(); })) return "no answer";
    // Looked up before the screen is closed below, since the closing tap would change the answer.
    std::string shown = t.find("Leaderboards Screen") ? " shown" : " not shown";
    // Closes the screen if there is one, so that the helper can run again on the same fixture: a
    // request made while a screen is open is refused. After a failure there is no button and
    // nothing is tapped.
    if (Object* screen = t.find("Button Close Leaderboards")) t.tap(*screen);
    return *opened + shown;
}

std::string adsInitOutcome(ServicesTest& t) {
    std::optional<std::string> done;
    t.services.ads.configure(kDefaultAdsGameId, "banner", "rewardedVideo");
    t.services.ads.initialize([&](bool ok, const std::string& e) { done = describeDone(ok, e); });
    return t.waitUntil([&] { return done.has_value(); }) ? *done : "no answer";
}

std::string videoLoadOutcome(ServicesTest& t) {
    // Initialises first and ignores how that went. Otherwise a load would fail for want of
    // initialisation, and a row could not tell this from the effect of "ad-load-fails".
    adsInitOutcome(t);
    std::optional<std::string> done;
    t.services.ads.loadRewardedVideo(
        [&](bool ok, const std::string& e) { done = describeDone(ok, e); });
    return t.waitUntil([&] { return done.has_value(); }) ? *done : "no answer";
}

std::string videoOutcome(ServicesTest& t) {
    // A showing uses up the loaded video, so each run loads another. The result is not checked
    // here, because a failed preparation shows up as an outcome other than the expected one.
    t.readyVideo();
    std::optional<ShowResult> result;
    t.services.ads.showRewardedVideo([&](ShowResult r) { result = r; });
    // The default limit of ten seconds is longer than the video runs, so one left alone gets to
    // its end within this wait.
    if (!t.waitUntil([&] { return result.has_value(); })) return "no answer";
    return std::string(showResultName(*result));
}

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.fault;
}

class FaultTest : public ServicesTest, public ::testing::WithParamInterface<FaultCase> {};

// The faulty run comes first and the healthy one follows on the same services, so a failure must
// not leave anything behind that blocks a later success. For "ad-fails" the two runs give "Failed"
// and then "Finished".
TEST_P(FaultTest, DrivesTheFailureAnswerAndClearingItRestoresTheSuccess) {
    const FaultCase& c = GetParam();
    setFaults(c.fault);
    EXPECT_EQ(c.outcome(*this), c.faulty);
    setFaults("none");
    EXPECT_EQ(c.outcome(*this), c.healthy);
}

const FaultCase kFaultCases[] = {
    {"games-unavailable",
     [](ServicesTest& t) {
         // The availability is returned directly and needs no frames: 0 when the service can be
         // used and 1 while the fault is set.
         return "availability " + std::to_string(t.services.games.availability());
     },
     "availability 0", "availability 1"},
    {"games-unavailable", signInOutcome, "SUCCESS ok", "SERVICE_MISSING failed"},
    {"signin-fails", signInOutcome, "SUCCESS ok", "SIGN_IN_FAILED failed"},
    {"leaderboard-fails", leaderboardsOutcome, "ok shown", "failed not shown"},
    {"ads-init-fails", adsInitOutcome, "ok", "failed"},
    {"ad-load-fails", videoLoadOutcome, "ok", "failed"},
    {"ad-skipped", videoOutcome, "Finished", "Skipped"},
    {"ad-fails", videoOutcome, "Finished", "Failed"},
};

INSTANTIATE_TEST_SUITE_P(EveryFault, FaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& row) {
                             // The index keeps names apart when a fault has several rows, and the
                             // dashes go because googletest does not allow them. The first two
                             // rows become "0_gamesunavailable" and "1_gamesunavailable".
                             std::string name = std::to_string(row.index) + "_" + row.param.fault;
                             std::erase(name, '-');
                             return name;
                         });

TEST_F(ServicesTest, AFailedSignInLeavesThePlayerSignedOut) {
    setFaults("signin-fails");
    std::optional<GamesService::SignInResult> result;
    services.games.signIn([&](const GamesService::SignInResult& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(services.games.hasSignedInAccount());
    EXPECT_NE(result->error.find("SIGN_IN_FAILED"), std::string::npos) << result->error;
}

TEST_F(ServicesTest, FaultsSetAfterACallAreSeenByItsAnswer) {
    std::optional<GamesService::SignInResult> result;
    services.games.signIn([&](const GamesService::SignInResult& r) { result = r; });
    // Set between the call and its answer. The expected failure shows that the service reads the
    // faults when it answers and not when it is asked.
    setFaults("signin-fails");
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->success);
}

// ---- The leaderboards screen -----------------------------------------------------------------

class LeaderboardsTest : public ServicesTest {
protected:
    // Returns once the screen is up. The first callback reports the opening and the second runs
    // later, when the screen closes, so that one counts in a member instead of a local that would
    // be gone by then.
    void open() {
        std::optional<bool> success;
        services.games.showAllLeaderboards([&](bool ok, const std::string&) { success = ok; },
                                           [this] { ++closedCount; });
        ASSERT_TRUE(waitUntil([&] { return success.has_value(); }));
        ASSERT_TRUE(*success);
        ASSERT_NE(find("Leaderboards Screen"), nullptr);
    }
    // Gives the texts in the order of the scene's objects, so a comparison with a list checks the
    // order of the rows as well. Objects marked for removal may still be in that list and are left
    // out. A matching object must have a Text component, which is used without a check.
    std::vector<std::string> texts(std::string_view objectName) {
        std::vector<std::string> out;
        for (auto& o : engine.scene().objects())
            if (o->name == objectName && !o->pendingRemoval())
                out.push_back(o->getComponent<Text>()->text);
        return out;
    }
    int closedCount = 0;
};

TEST_F(LeaderboardsTest, ListsTheBestScoreOfEachLeaderboardWithItsDate) {
    // Has to come before the submissions, because scores handed in while signed out are ignored.
    signIn();
    // A score is stored with the local date at the moment it is submitted, so the date is set
    // before the submissions it is meant for. For board-a, 120 is stored on 1 May, 90 is lower,
    // and the second 120 on 3 May changes neither score nor date.
    engine.setLocalDate({2024, 5, 1, 10, 0, 0});
    services.games.submitScore("board-a", 120, "");
    services.games.submitScore("board-a", 90, "");  // lower: the best stands
    engine.setLocalDate({2024, 5, 3, 9, 30, 0});
    services.games.submitScore("board-b", 7, "");
    services.games.submitScore("board-a", 120, "");  // equal: the first date stands
    open();
    EXPECT_EQ(texts("Title"), std::vector<std::string>{"Leaderboards"});
    EXPECT_EQ(texts("Leaderboard Title"), (std::vector<std::string>{"board-a", "board-b"}));
    EXPECT_EQ(texts("Leaderboard Score"),
              (std::vector<std::string>{"Player   120   2024-05-01", "Player   7   2024-05-03"}));
    EXPECT_TRUE(texts("Leaderboard Empty").empty());
}

TEST_F(LeaderboardsTest, SubmissionsWhileSignedOutAreIgnoredAndTheScreenSaysSo) {
    services.games.submitScore("board-a", 120, "");
    EXPECT_TRUE(services.games.bestScores().empty());
    open();
    EXPECT_EQ(texts("Leaderboard Empty"), std::vector<std::string>{"No scores yet"});
    EXPECT_TRUE(texts("Leaderboard Score").empty());
}

TEST_F(LeaderboardsTest, IsModalAndClosesOnceByItsButtonOrTheBackKey) {
    // Both ways of closing run on the same fixture, so the second round also shows that the screen
    // can be opened again after it was closed.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"button", [this] { tap(*find("Button Close Leaderboards")); }},
        {"back key", [this] { pressBack(); }},
    };
    Object& gameButton = caller->object();
    for (auto& [way, close] : ways) {
        closedCount = 0;
        open();
        Object* screen = find("Leaderboards Screen");
        EXPECT_EQ(engine.modal(), screen) << way;
        // Taps the spot of the game's button while the screen lies over it. The count must stay at
        // zero through both rounds, which the final check after the loop relies on.
        tap(gameButton);
        EXPECT_EQ(caller->clicks, 0) << "a tap on the game went through the screen";
        close();
        // Gives the closing time to take effect before the screen is looked up, the modal object
        // is checked and the callback is counted.
        frames(2);
        EXPECT_EQ(closedCount, 1) << way;
        EXPECT_EQ(find("Leaderboards Screen"), nullptr) << way;
        EXPECT_EQ(engine.modal(), nullptr) << way;
        EXPECT_EQ(watcher->seen, 0) << "the game saw the back key meant for the screen";
        // A second press with no screen open must reach the game and must not run the closing
        // callback again, so closedCount stays at 1 while the watcher goes to 1.
        pressBack();
        frames(2);
        EXPECT_EQ(closedCount, 1) << way;
        EXPECT_EQ(watcher->seen, 1) << "the back key belongs to the game again";
        watcher->seen = 0;
    }
    // The one tap made with nothing in the way. A total of exactly 1 confirms that the earlier
    // taps were really swallowed and not just delayed.
    tap(gameButton);
    EXPECT_EQ(caller->clicks, 1);
}

TEST_F(LeaderboardsTest, StaysOverTheGameAcrossASceneChangeAndKeepsItsBackKey) {
    open();
    // The frames after this let the change of scene happen. From then on watcher is the one built
    // by the "Other" scene, so the check of its count below is about the new scene and not the old
    // one.
    engine.loadScene("Other");
    frames(2);
    Object* screen = find("Leaderboards Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(engine.modal(), screen);
    // The screen came over first, so it updates before the new scene's components.
    pressBack();
    frames(1);
    EXPECT_EQ(closedCount, 1);
    EXPECT_EQ(watcher->seen, 0);
    EXPECT_EQ(find("Leaderboards Screen"), nullptr);
}

TEST_F(LeaderboardsTest, ASecondRequestWhileOpenFailsAndLeavesTheFirst) {
    open();
    // Set by the answer whether it reports success or failure. A success would bring an empty
    // message, which the check for a non-empty one then catches.
    std::optional<std::string> error;
    services.games.showAllLeaderboards([&](bool, const std::string& e) { error = e; }, {});
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
    EXPECT_FALSE(error->empty());
    // A refused request must not put a second screen on top of the first, and the first must
    // remain the modal one.
    EXPECT_EQ(engine.scene().count("Leaderboards Screen"), 1);
    EXPECT_EQ(engine.modal(), find("Leaderboards Screen"));
}

TEST_F(ServicesTest, TheSignedInAccountAndBestScoresCarryOverToTheNextLaunch) {
    signIn();
    engine.setLocalDate({2024, 5, 1, 10, 0, 0});
    services.games.submitScore(kDefaultLeaderboardId, 42, "");
    // The service built next reads the file as it is constructed, so the profile has to be on disk
    // by then.
    services.games.flushProfile();  // written in the background

    OfflineGamesService nextLaunch(gamesProfilePathBeside(dir + "/analytics.log"), services.faults,
                                   log);
    EXPECT_TRUE(nextLaunch.hasSignedInAccount());
    // An ASSERT, because at() below would throw for a missing key and end the test with a less
    // helpful message.
    ASSERT_EQ(nextLaunch.bestScores().count(kDefaultLeaderboardId), 1u);
    EXPECT_EQ(nextLaunch.bestScores().at(kDefaultLeaderboardId).score, 42);
    EXPECT_EQ(nextLaunch.bestScores().at(kDefaultLeaderboardId).date, "2024-05-01T10:00:00");
    for (auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

    // Neither the file nor its directory exists, as on a first launch, so the service has to start
    // signed out.
    OfflineGamesService freshDevice(dir + "/elsewhere/profile.txt", services.faults, log);
    EXPECT_FALSE(freshDevice.hasSignedInAccount());
}

// Every damaged line of the profile is skipped with a warning naming it; the rest still counts,
// and no number in it can stop the game from starting.
TEST_F(ServicesTest, ADamagedGamesProfileIsReadLineByLineAndNeverStopsTheGame) {
    const std::string path = dir + "/profile.txt";
    // A different kind of damage in each entry: a number that does not fit, a negative one,
    // trailing letters after digits, a missing date, a key with no value, and a line with no
    // fields. The warning count at the end is compared with the size of this array, so a new entry
    // must cost exactly one warning.
    const char* damaged[] = {
        "best\tboard-a\t99999999999999999999999999\t2024-01-01T00:00:00",  // too big
        "best\tboard-b\t-5\t2024-01-01T00:00:00",
        "best\tboard-c\t12abc\t2024-01-01T00:00:00",
        "best\tboard-d\t7",
        "signed_in",
        "nonsense without tabs",
    };
    // Good lines stand both before and after the damaged ones. Since signed_in comes last, the
    // player only counts as signed in if reading goes on past the damage.
    std::string contents = "player\tAda\nbest\tboard-ok\t12\t2024-02-02T00:00:00\n";
    for (const char* line : damaged) contents += std::string(line) + "\n";
    writeFile(path, contents + "signed_in\t1\n");
    // Drops what the fixture's own set-up logged, so that the count below is about this profile
    // alone.
    capture.lines.clear();
    OfflineGamesService games(path, services.faults, log);
    EXPECT_EQ(games.playerName(), "Ada");
    EXPECT_TRUE(games.hasSignedInAccount());
    EXPECT_EQ(games.bestScores().size(), 1u);
    EXPECT_EQ(games.bestScores().at("board-ok").score, 12);
    int warnings = 0;
    for (auto& [level, line] : capture.lines)
        warnings += level == LogLevel::Warning &&
                    line.find("skipped the damaged line") != std::string::npos;
    EXPECT_EQ(warnings, static_cast<int>(std::size(damaged)))
        << ::testing::PrintToString(capture.lines);
}

// Tabs, line breaks and '%' in what the profile keeps cannot break it; a profile of the first
// format (fields as they stand) is still read as it was meant.
TEST_F(ServicesTest, AnyCharacterInTheProfilesValuesSurvivesTheNextLaunch) {
    signIn();
    // A tab separates the fields of a line and a line break ends it, so a name stored as it stands
    // would be split into pieces. The '%' checks that the escaping also copes with its own marker.
    const std::string awkward = "board\twith a tab\nand a line break 100%";
    services.games.submitScore(awkward, 7, "");
    services.games.submitScore(kDefaultLeaderboardId, 3, "");
    services.games.flushProfile();
    OfflineGamesService nextLaunch(gamesProfilePathBeside(dir + "/analytics.log"), services.faults,
                                   log);
    ASSERT_EQ(nextLaunch.bestScores().count(awkward), 1u);
    EXPECT_EQ(nextLaunch.bestScores().at(awkward).score, 7);
    EXPECT_EQ(nextLaunch.bestScores().at(kDefaultLeaderboardId).score, 3);
    EXPECT_TRUE(nextLaunch.hasSignedInAccount());

    const std::string old = dir + "/old-profile.txt";
    // A reader that decoded percent escapes here would turn "%41" into "A" and give "Ada A". The
    // name has to come back as it was written.
    writeFile(old, "player\tAda %41\nsigned_in\t1\nbest\tboard\t12\t2024-01-01T00:00:00\n");
    OfflineGamesService fromOld(old, services.faults, log);
    EXPECT_EQ(fromOld.playerName(), "Ada %41");
    EXPECT_EQ(fromOld.bestScores().at("board").score, 12);
}

// Whether the write itself fails (the disk is full) or the rename over the old file does, the
// player's profile stays as it was, a warning says why and no temporary file is left behind.
TEST_F(ServicesTest, AProfileThatCannotBeSavedWarnsAndLeavesNoTemporaryFileBehind) {
    const std::string path = dir + "/profile.txt";
    const std::string before = "player\tAda\nsigned_in\t1\n";
    for (bool diskFull : {true, false}) {
        SCOPED_TRACE(diskFull ? "the disk is full" : "a directory is in the way");
        // Clears what the round before left, since the first round ends with a file at this path
        // and the second needs a directory there.
        fs::remove_all(path);
        if (diskFull)
            writeFile(path, before);
        else
            fs::create_directories(path);
        // The limit is set in this process, not a forked child, since the fixture's own profile
        // writer is a thread and a child of a process with threads may hang.
        std::optional<testing::ScopedFileSizeLimit> full;
        // Set after the old profile has been written above, because the limit holds for the whole
        // process and would apply to that write as well.
        if (diskFull) full.emplace(16);
        bool warned = false;
        {
            // A capture of its own, declared before the service so that it is still listening
            // while the service is taken down.
            LogCapture profileCapture(log);
            OfflineGamesService games(path, services.faults, log);
            games.attach(engine);
            // With the full disk the old profile already says signed in. With a directory in the
            // way there is nothing to read, and without signing in the score below would be
            // ignored and there would be no save to fail.
            if (!diskFull) games.signIn(nullptr);
            wait(1);
            games.submitScore("board", 5, "");
            games.flushProfile();
            for (auto& [level, line] : profileCapture.lines)
                warned |= line.rfind("Cannot save the games profile " + path + ": ", 0) == 0;
        }
        // Lifted only after the service has gone, so that a save made while it closes meets the
        // limit too. Otherwise a late success could replace the old profile that is checked below.
        full.reset();
        EXPECT_TRUE(warned) << "no warning";
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        if (diskFull)
            EXPECT_EQ(readLines(path), (std::vector<std::string>{"player\tAda", "signed_in\t1"}));
        else
            EXPECT_TRUE(fs::is_directory(path));
    }
}

// Contents handed over right after a write wait for the writer's gap; a flush, or the writer
// going away as the game closes, writes the latest of them at once.
TEST(BackgroundFileWriterTest, TheLatestContentsReachTheFileByAFlushOrByTheEnd) {
    for (bool byFlush : {true, false}) {
        SCOPED_TRACE(byFlush ? "flushed" : "writer gone");
        std::string path = testing::freshDirectory("writer") + "/profile.txt";
        {
            // The inner scope ends the writer before the last checks. In the second round nothing
            // flushes the later contents, so its destructor has to write them.
            BackgroundFileWriter writer(path);
            writer.write("one\n");
            writer.flush();
            EXPECT_EQ(readLines(path), std::vector<std::string>{"one"});
            // Handed over straight after a write, so these fall into the writer's gap, and "three"
            // takes the place of "two". The test asks only for the last contents and leaves open
            // whether "two" ever reaches the disk.
            writer.write("two\n");
            writer.write("three\n");
            if (byFlush) {
                writer.flush();
                EXPECT_EQ(readLines(path), std::vector<std::string>{"three"});
            }
        }
        EXPECT_EQ(readLines(path), std::vector<std::string>{"three"});
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
}

// The temporary file beside the profile is the game's own name: whatever was planted there (a
// link, a second name of another file) never gets the profile written into it.
TEST(BackgroundFileWriterTest, NothingPlantedAtTheTemporaryNameIsWrittenThrough) {
    struct Case {
        const char* what;
        std::function<void(const std::string& victim, const std::string& temporary)> plant;
        bool saved;  // false: the save is refused and the planted file stays
    };
    // The hard link shares one file with the victim, so emptying and rewriting the temporary name
    // would destroy the letter. It can be saved with the letter intact only if a new file takes
    // that name. The symbolic link is refused outright instead.
    const Case cases[] = {
        {"a symbolic link", [](auto& victim, auto& tmp) { fs::create_symlink(victim, tmp); },
         false},
        {"a hard link", [](auto& victim, auto& tmp) { fs::create_hard_link(victim, tmp); }, true},
        {"a file left by a kill", [](auto&, auto& tmp) { writeFile(tmp, "half a prof"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = testing::freshDirectory("planted");
        const std::string path = dir + "/games_profile.txt", temporary = path + ".tmp";
        const std::string victim = dir + "/the player's letter.txt";
        writeFile(path, "player\tAda\n");
        writeFile(victim, "Dear Ada\n");
        // Planted after the victim has been written, because a hard link can only be made to a
        // file that exists.
        c.plant(victim, temporary);
        std::string error;
        EXPECT_EQ(writeFileAtomically(path, "player\tBea\n", error), c.saved) << error;
        EXPECT_EQ(readLines(victim), std::vector<std::string>{"Dear Ada"});
        // Renaming a planted link over the profile would turn the profile itself into a link,
        // which reading it through the link would not reveal.
        EXPECT_FALSE(fs::is_symlink(path));
        if (c.saved) {
            EXPECT_EQ(readLines(path), std::vector<std::string>{"player\tBea"});
            // symlink_status looks at the name itself. Plain exists would follow a link and report
            // a dangling one as missing.
            EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
        } else {
            EXPECT_EQ(readLines(path), std::vector<std::string>{"player\tAda"});
            EXPECT_EQ(error,
                      temporary + " is in the way: it is a symbolic link, not a regular file");
            EXPECT_TRUE(fs::is_symlink(temporary));
        }
    }
}

// Under umask 000 the stand-ins' files and the directories made for them are still the user's
// alone; a directory or a file that was already there keeps the mode the user gave it.
TEST_F(ServicesTest, UnderAnOpenUmaskWhatTheStandInsMakeIsTheUsersAlone) {
    // With nothing masked out, the modes checked below are the ones the services ask for and owe
    // nothing to the user's umask. It lasts until the end of the test, so the directory and the
    // log that stand for the user's own are given their modes explicitly.
    testing::ScopedUmask open(0);
    fs::create_directories(dir + "/mine");
    fs::permissions(dir + "/mine", fs::perms(0755));
    // Two missing levels below an existing directory, so the test covers the intermediate
    // directory as well as the last one.
    const std::string deeper = dir + "/mine/new/deeper";
    OfflineGamesService games(deeper + "/games_profile.txt", services.faults, log);
    games.attach(engine);
    games.signIn(nullptr);
    // Lets the sign-in be answered, which gives the profile something to save before the flush.
    wait(1);
    games.flushProfile();
    // Neither analytics object here is attached to an engine, and an event still has to produce
    // its line.
    OfflineAnalytics analytics(deeper + "/analytics.log", log);
    analytics.customEvent("FIRST");
    writeFile(dir + "/mine/analytics.log", "");
    fs::permissions(dir + "/mine/analytics.log", fs::perms(0640));
    OfflineAnalytics existing(dir + "/mine/analytics.log", log);
    existing.customEvent("FIRST");

    using testing::permissionsOf;
    EXPECT_EQ(permissionsOf(dir + "/mine"), 0755u);
    EXPECT_EQ(permissionsOf(dir + "/mine/new"), 0700u);
    EXPECT_EQ(permissionsOf(deeper), 0700u);
    EXPECT_EQ(permissionsOf(deeper + "/games_profile.txt"), 0600u);
    EXPECT_EQ(permissionsOf(deeper + "/analytics.log"), 0600u);
    EXPECT_EQ(permissionsOf(dir + "/mine/analytics.log"), 0640u);
    // The event must really have been written to the file that was already there. Otherwise its
    // mode could be unchanged simply because nothing touched it.
    EXPECT_EQ(readLines(dir + "/mine/analytics.log").size(), 1u);
}

// ---- The rewarded video ----------------------------------------------------------------------

class VideoTest : public ServicesTest {
protected:
    // Each test of this fixture starts with the ads initialised and one video loaded. That covers
    // one showing, so a test that shows a second video has to load it first.
    void SetUp() override { ASSERT_TRUE(readyVideo()); }
    // Returns with the video on screen and one more frame run. The result callback stays pending
    // and adds to results later, so a second answer would show up as a second entry.
    void show() {
        services.ads.showRewardedVideo([this](ShowResult r) { results.push_back(r); });
        ASSERT_TRUE(waitUntil([this] { return find("Rewarded Video") != nullptr; }, 1));
        frames(1);
    }
    // Works only while the video is on screen, since neither the object nor its text is checked.
    std::string countdown() { return find("Video Countdown")->getComponent<Text>()->text; }
    std::vector<ShowResult> results;
};

TEST_F(VideoTest, WatchedToTheEndFinishesAndTheScreenGoesByItself) {
    double shownAt = engine.time().time;
    show();
    EXPECT_EQ(countdown(), "5");
    EXPECT_EQ(engine.modal(), find("Rewarded Video"));
    wait(2.5);
    // The remaining time is rounded up. About 2.5 of the five seconds are gone, a little more with
    // the frames run in show, so just under 2.5 are left and the text reads "3", where rounding
    // down or to the nearest would give "2".
    EXPECT_EQ(countdown(), "3");
    EXPECT_TRUE(results.empty());
    // Stops in the very frame the result arrives, so the checks after it see whether the screen
    // was already gone at that moment.
    ASSERT_TRUE(waitUntil([this] { return !results.empty(); }));
    // Measured from before the request, so the few frames until the screen appears are included.
    // It is a lower bound: the video may not finish early.
    EXPECT_GE(engine.time().time - shownAt, OfflineAdsService::kVideoSeconds);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_EQ(find("Rewarded Video"), nullptr) << "the result comes once the video has gone";
    EXPECT_EQ(engine.modal(), nullptr);
}

TEST_F(VideoTest, ClosedEarlyByTheButtonOrTheBackKeyIsSkipped) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"button", [this] { tap(*find("Button Close Video")); }},
        {"back key", [this] { pressBack(); }},
    };
    for (auto& [way, close] : ways) {
        results.clear();
        // Closing a video early uses it up as well, so the second round needs a fresh one. In the
        // first round this merely repeats what SetUp did.
        ASSERT_TRUE(readyVideo());
        show();
        wait(1);
        close();
        frames(1);
        EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped}) << way;
        EXPECT_EQ(find("Rewarded Video"), nullptr) << way;
        EXPECT_EQ(engine.modal(), nullptr) << way;
        EXPECT_EQ(watcher->seen, 0) << way;
        // Waits past the moment at which the closed video would have ended. An end timer left
        // running would answer a second time here.
        wait(OfflineAdsService::kVideoSeconds);
        EXPECT_EQ(results.size(), 1u) << way << ": answered more than once";
    }
}

TEST_F(VideoTest, WithAdSkippedItRunsItsFullLengthAndReportsSkipped) {
    setFaults("ad-skipped");
    show();
    // Half a second before the end there must be no result yet, which tells this fault apart from
    // a video that is closed early.
    wait(OfflineAdsService::kVideoSeconds - 0.5);
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(waitUntil([this] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
}

TEST_F(VideoTest, WithAdFailsItFailsWithoutShowingAnything) {
    // The video was loaded in SetUp before the fault was set, so the failure comes from the fault
    // and not from a missing video.
    setFaults("ad-fails");
    services.ads.showRewardedVideo([this](ShowResult r) { results.push_back(r); });
    frames(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_EQ(find("Rewarded Video"), nullptr);
    EXPECT_EQ(engine.modal(), nullptr);
}

TEST_F(VideoTest, ALoadedVideoShowsOnceAndTheNextNeedsLoadingAgain) {
    show();
    tap(*find("Button Close Video"));
    // Nothing was loaded since the first showing, so this request must fail without a screen. The
    // results then hold the early close first and the refusal second.
    services.ads.showRewardedVideo([this](ShowResult r) { results.push_back(r); });
    frames(2);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Failed}));
    EXPECT_EQ(find("Rewarded Video"), nullptr);
}

TEST_F(ServicesTest, LoadingBeforeInitialisingFailsWithAMessage) {
    // An unexpected success is stored as "loaded", so the search for NOT_INITIALIZED below fails
    // with a message that says what happened.
    std::optional<std::string> error;
    services.ads.loadRewardedVideo(
        [&](bool ok, const std::string& e) { error = ok ? "loaded" : e; });
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
    EXPECT_NE(error->find("NOT_INITIALIZED"), std::string::npos) << *error;
    EXPECT_FALSE(services.ads.videoLoaded());
}

// ---- Analytics -------------------------------------------------------------------------------

TEST_F(ServicesTest, AnalyticsEventsAreAppendedWithTheLocalTime) {
    std::string path = dir + "/new/deeper/analytics.log";
    // Makes just the first of the two levels, so the log needs one directory that exists and one
    // that has to be made for it.
    fs::create_directories(dir + "/new");
    OfflineAnalytics analytics(path, log);
    analytics.attach(engine);
    engine.setLocalDate({2024, 5, 1, 10, 0, 0});
    analytics.customEvent("FIRST");
    OfflineAnalytics again(path, log);  // a later launch keeps what was there
    again.attach(engine);
    engine.setLocalDate({2024, 12, 31, 23, 59, 58});
    again.customEvent("SECOND:7");
    EXPECT_EQ(readLines(path), (std::vector<std::string>{"2024-05-01T10:00:00 FIRST",
                                                         "2024-12-31T23:59:58 SECOND:7"}));
}

// A menu visit adds a line: over a long life the log moves to analytics.log.1 when full, so the
// two files never hold much more than twice the limit, and the newest event is always kept.
TEST_F(ServicesTest, TheAnalyticsLogStaysBounded) {
    const std::string path = dir + "/bounded/analytics.log";
    OfflineAnalytics analytics(path, log);
    analytics.attach(engine);
    const std::string event = "COINS_HAVE_PLAYER:123456789";
    // The fixed 20 are the 19 characters of a time such as 2024-05-01T10:00:00 and the space after
    // it, and the 1 is the line break. With the 27 characters of this event a line takes 48 bytes.
    const std::uintmax_t lineBytes = 20 + event.size() + 1;
    // Enough lines for about three times the limit, so the log has to move more than once and the
    // second move meets a file already called analytics.log.1.
    const int events = static_cast<int>(3 * OfflineAnalytics::kMaxBytes / lineBytes);
    for (int i = 0; i < events; ++i) analytics.customEvent(event);
    analytics.customEvent("LAST");
    std::uintmax_t total = fs::file_size(path) + fs::file_size(path + ".1");
    // One line is allowed on top because the size may be passed by the line that fills the file.
    EXPECT_LE(total, 2 * OfflineAnalytics::kMaxBytes + lineBytes);
    EXPECT_LE(fs::file_size(path), OfflineAnalytics::kMaxBytes + lineBytes);
    // The first 20 characters are the time and its space, so what remains is the event alone.
    EXPECT_EQ(readLines(path).back().substr(20), "LAST");
    // A later move replaces the older file instead of numbering on, which is what keeps the total
    // bounded.
    EXPECT_FALSE(fs::exists(path + ".2"));
}

// A write that fails at every attempt (a full disk, something in the way) is said once, and once
// more when the file can be written again; the game goes on either way.
TEST_F(ServicesTest, AFileThatCannotBeWrittenIsSaidOnceAndAgainWhenItRecovers) {
    struct Case {
        const char* what;
        std::string path;  // a directory in its place makes every write fail
        std::function<void(int attempt)> write;
        std::string warning, recovered;
    };
    const std::string events = dir + "/events/analytics.log";
    const std::string profile = dir + "/games_profile.txt";
    OfflineAnalytics analytics(events, log);
    OfflineGamesService games(profile, services.faults, log);
    games.attach(engine);
    games.signIn(nullptr);
    wait(1);
    // The sign-in's own write of the profile runs in the background after the writer's gap: let
    // it land now, not between a case's removal of the file and the directory put in its place.
    games.flushProfile();
    const Case cases[] = {
        {"analytics", events, [&](int) { analytics.customEvent("EVENT"); },
         "Cannot write analytics to " + events + ": ",
         "Analytics are written to " + events + " again"},
        {"games profile", profile,
         [&](int attempt) {
             // The attempt number serves as the score and grows with each call, so each one is a
             // new best and gives the profile something to save. The analytics case uses up
             // attempts 1 to 6, so the scores here start at 7.
             games.submitScore("board", attempt, "");
             // Makes the attempt happen now. Left to the background writer, several attempts could
             // merge into one write and the counts would no longer fit.
             games.flushProfile();
         },
         "Cannot save the games profile " + profile + ": ",
         "The games profile " + profile + " is saved again"},
    };
    int attempt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts the lines of one level that begin with the given text. rfind with position 0 can
        // match at the start only, so this is a prefix test, and the reason that follows in the
        // message is left open.
        auto said = [&](LogLevel level, const std::string& start) {
            int count = 0;
            for (auto& [lineLevel, line] : capture.lines)
                count += lineLevel == level && line.rfind(start, 0) == 0;
            return count;
        };
        // Swaps a directory into the place of the file so that writes fail. Removing a path that
        // does not exist yet, as with the analytics log, is not an error.
        fs::remove(c.path);
        fs::create_directories(c.path);
        capture.lines.clear();
        // Three failures in a row must give one warning. After the directory is gone, two
        // successes must give one message of recovery, and the next failure a second warning. The
        // capture is not cleared in between, so the last count is 2.
        for (int i = 0; i < 3; ++i) c.write(++attempt);
        EXPECT_EQ(said(LogLevel::Warning, c.warning), 1) << ::testing::PrintToString(capture.lines);
        fs::remove(c.path);
        for (int i = 0; i < 2; ++i) c.write(++attempt);
        EXPECT_EQ(said(LogLevel::Info, c.recovered), 1) << ::testing::PrintToString(capture.lines);
        EXPECT_TRUE(fs::is_regular_file(c.path));
        fs::remove(c.path);
        fs::create_directories(c.path);
        c.write(++attempt);
        EXPECT_EQ(said(LogLevel::Warning, c.warning), 2) << "a new failure is said again";
        fs::remove(c.path);
    }
}

// The log is appended to only as the regular file it should be: a link planted in its place (to
// another file, or to nothing yet) is refused, with one warning, and never written through.
TEST_F(ServicesTest, ALinkInPlaceOfTheAnalyticsLogIsRefusedAndNeverWrittenThrough) {
    const std::string path = dir + "/analytics.log", victim = dir + "/the player's notes.txt";
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link to nothing yet" : "a link to another file");
        // Both names are cleared for the second round: creating a link throws if the name is
        // taken, and the dangling case needs the target to be missing. Removing a link takes away
        // the link and leaves its target alone.
        fs::remove(victim);
        fs::remove(path);
        if (!dangling) writeFile(victim, "mine\n");
        fs::create_symlink(victim, path);
        capture.lines.clear();
        OfflineAnalytics analytics(path, log);
        // Two events but one warning: the second refusal must stay silent, and the check of the
        // total number of lines makes sure that nothing else was logged either.
        analytics.customEvent("A");
        analytics.customEvent("B");
        EXPECT_EQ(capture.count("Cannot write analytics to " + path +
                                ": it is a symbolic link, not a regular file; playing on without "
                                "them"),
                  1)
            << ::testing::PrintToString(capture.lines);
        EXPECT_EQ(capture.lines.size(), 1u);
        if (dangling)
            EXPECT_FALSE(fs::exists(victim));
        else
            EXPECT_EQ(readLines(victim), std::vector<std::string>{"mine"});
    }
}

// ---- Service settings ------------------------------------------------------------------------

class ServiceSettingsTest : public ::testing::Test {
protected:
    ServiceSettingsTest()
        : dir(rs::testing::freshDirectory("services")),
          path(dir + "/services.conf"),
          capture(log) {}
    ~ServiceSettingsTest() override { fs::remove_all(dir); }
    // Replaces the file and loads from scratch, so no setting carries over from an earlier load in
    // the same test.
    ServiceSettings loadWith(const std::string& contents) {
        writeFile(path, contents);
        return ServiceSettings::load(path, log);
    }
    int warnings() const {
        int count = 0;
        for (auto& line : capture.lines) count += line.first == LogLevel::Warning;
        return count;
    }
    // The directory is declared before the path because the constructor builds the path from it.
    std::string dir, path;
    Log log;
    LogCapture capture;
};

TEST_F(ServiceSettingsTest, ADirectoryInPlaceOfTheFileGivesTheDefaultsWithAWarning) {
    // Unlike a missing file, which is normal and passes in silence, something unreadable at this
    // path has to be reported.
    fs::create_directories(path);
    ServiceSettings settings = ServiceSettings::load(path, log);
    EXPECT_EQ(settings.leaderboardId, "CgkIrailstop-best-score");
    EXPECT_EQ(warnings(), 1);
}

// Both files are a few lines when the game writes them: one far larger is none of the game's, and
// is refused whole rather than read in part or without end.
TEST_F(ServiceSettingsTest, AFileFarLargerThanTheGameWritesIsRefusedWhole) {
    struct Case {
        const char* what;
        std::uintmax_t bound;
        std::string contents;  // what the game would take from the file if it read it
        std::function<bool(const std::string& path)> readAsWritten;  // loads, says if it took it
        std::string warning;
    };
    const Case cases[] = {
        {"service settings", ServiceSettings::kMaxFileBytes, "ads_game_id = 42\n",
         [&](const std::string& file) {
             return ServiceSettings::load(file, log).adsGameId == "42";
         },
         "; using the default service settings"},
        {"games profile", OfflineGamesService::kMaxProfileBytes, "signed_in\t1\n",
         [&](const std::string& file) {
             ServiceFaults none;
             return OfflineGamesService(file, none, log).hasSignedInAccount();
         },
         "; starting signed out, with no best scores"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One long comment line, which both readers skip.
        const std::string padding(c.bound - c.contents.size() - 1, '#');
        writeFile(path, padding + "\n" + c.contents);
        capture.lines.clear();
        EXPECT_TRUE(c.readAsWritten(path)) << "exactly at the bound it is read";
        EXPECT_EQ(warnings(), 0);
        // One more '#' takes the file a single byte over. A reader that simply stopped at the
        // bound would lose just the final line break and still find the value, so a false below
        // means the file was refused as a whole.
        writeFile(path, padding + "#\n" + c.contents);
        EXPECT_FALSE(c.readAsWritten(path));
        ASSERT_EQ(capture.lines.size(), 1u) << "one warning";
        const std::string& warning = capture.lines[0].second;
        EXPECT_TRUE(warning.ends_with(c.warning)) << warning;
        EXPECT_NE(
            warning.find(path + ": it holds more than the " + std::to_string(c.bound) + " bytes"),
            std::string::npos)
            << warning;
    }
}

TEST_F(ServiceSettingsTest, AMissingFileGivesTheDefaultsQuietly) {
    ServiceSettings settings = ServiceSettings::load(path, log);
    EXPECT_EQ(settings.leaderboardId, "CgkIrailstop-best-score");
    EXPECT_EQ(settings.adsGameId, "3456789");
    // The spaces of the path appear as %20 in the finished address.
    EXPECT_EQ(settings.policyUrl(), "https://railstop.example.org/Zoz%20Ezuv%20update/");
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(ServiceSettingsTest, KeysInTheFileOverrideTheDefaultsAndMissingKeysKeepThem) {
    ServiceSettings settings = loadWith(
        "# services of the release build\n"
        "\n"
        "  ads_game_id = 1122334   # the store's id\n"
        "leaderboard_id=CgkIother\n");
    EXPECT_EQ(settings.adsGameId, "1122334");
    EXPECT_EQ(settings.leaderboardId, "CgkIother");
    EXPECT_EQ(settings.policyHost(), "railstop.example.org");
    EXPECT_EQ(warnings(), 0);

    // A second load with a file that names another key. The ads id is back at its default, which
    // shows that loading starts from the defaults and not from the previous settings.
    settings = loadWith("policy_host = policy.railstop.net\n");
    EXPECT_EQ(settings.policyUrl(), "https://policy.railstop.net/Zoz%20Ezuv%20update/");
    EXPECT_EQ(settings.adsGameId, "3456789");
}

TEST_F(ServiceSettingsTest, EachMalformedLineIsWarnedAboutAndSkipped) {
    const char* badLines[] = {
        "ads_game_id 1122334",   // no equals sign
        "= 1122334",             // no key
        "ads_game_id =",         // no value
        "colour = blue",         // not a key the game knows
        "leaderboard_id = # x",  // only a comment for a value
    };
    // The bad line is the second of three, so the warning must contain ":2:". The good lines on
    // either side have to take effect, which shows that reading neither stops at the bad line nor
    // forgets what came before.
    for (const char* bad : badLines) {
        capture.lines.clear();
        ServiceSettings settings =
            loadWith(std::string("leaderboard_id = CgkIgood\n") + bad + "\nads_game_id = 99\n");
        EXPECT_EQ(warnings(), 1) << bad;
        ASSERT_FALSE(capture.lines.empty());
        EXPECT_NE(capture.lines[0].second.find(":2:"), std::string::npos)
            << "the warning names the line: " << capture.lines[0].second;
        EXPECT_EQ(settings.leaderboardId, "CgkIgood") << bad;
        EXPECT_EQ(settings.adsGameId, "99") << bad;
    }
}

TEST_F(ServiceSettingsTest, ThePolicyLinkIsOnlyEverHttpsOnAPlainHost) {
    const std::string path_ = "/Zoz%20Ezuv%20update/";
    const std::string fallback = "https://railstop.example.org" + path_;
    struct Case {
        const char* host;
        bool accepted;
    };
    // Accepted are names of letters, digits and inner hyphens, joined by single dots, with an
    // optional port. Ports 0 and 99999 are outside the range of TCP ports, which ends at 65535.
    // What could lead the address elsewhere, such as a path, a user part, a query or a backslash,
    // is refused.
    const Case cases[] = {
        {"railstop.example.org", true},
        {"policy.railstop-games.net", true},
        {"localhost", true},
        {"Example.COM:8443", true},
        {"a1.b2", true},
        {"evil.com/x", false},
        {"https://a", false},
        {"a b", false},
        {"x@y", false},
        {"", false},
        {"\"quoted.org\"", false},
        {"'quoted.org'", false},
        {"a..b", false},
        {".a.org", false},
        {"a.org.", false},
        {"-a.org", false},
        {"a-.org", false},
        {"a.org:", false},
        {"a.org:0", false},
        {"a.org:99999", false},
        {"a.org:80:80", false},
        {"a.org?x=1", false},
        {"a.org#x", false},
        {"a.org\\x", false},
        {"bücher.de", false},
        {"a.org\tb", false},
    };
    for (const Case& c : cases) {
        // An accepted host goes into the address exactly as written, so "Example.COM:8443" keeps
        // its capitals. A refused one leaves the default host in place.
        std::string expected = c.accepted ? "https://" + std::string(c.host) + path_ : fallback;
        capture.lines.clear();
        ServiceSettings settings;
        EXPECT_EQ(settings.setPolicyHost(c.host, log), c.accepted) << c.host;
        EXPECT_EQ(settings.policyUrl(), expected) << c.host;
        EXPECT_EQ(warnings(), c.accepted ? 0 : 1) << c.host;
    }
    // Through the file as well, where the value is what follows "=" (a '#' starts a comment).
    for (const Case& c : cases) {
        std::string host = c.host;
        // In the file the value would end at the '#', so "a.org#x" would arrive as the valid host
        // "a.org" and the row's expectation would not fit.
        if (host.find('#') != std::string::npos) continue;
        ServiceSettings settings = loadWith("policy_host = " + host + "\n");
        std::string expected = c.accepted ? "https://" + host + path_ : fallback;
        EXPECT_EQ(settings.policyUrl(), expected) << host;
    }
}

// ---- Opening the policy link -----------------------------------------------------------------

class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest() : dir(rs::testing::freshDirectory("services")), capture(log) {
        // getenv gives a null pointer for an unset variable, and a std::string must not be built
        // from one. The old value is kept because the environment belongs to the whole process and
        // the other tests need it back.
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
    }
    ~UrlOpenerTest() override {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("RAILSTOP_OPENED");
        fs::remove_all(dir);
    }
    // An xdg-open that writes how many arguments it got and the first one.
    void fakeOpener() {
        // The script writes to a ".part" file and renames it when complete, so a test that waits
        // for the final name does not read a half-written one.
        std::string script = dir + "/xdg-open";
        writeFile(script,
                  "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"$RAILSTOP_OPENED.part\"\n"
                  "mv \"$RAILSTOP_OPENED.part\" \"$RAILSTOP_OPENED\"\n");
        fs::permissions(script, fs::perms::owner_all);
        // The scratch directory comes first so that this script is found before a real xdg-open.
        // The system directories stay in the list because the script itself needs mv.
        setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
        setenv("RAILSTOP_OPENED", (dir + "/opened").c_str(), 1);
    }
    std::string dir, savedPath;
    Log log;
    LogCapture capture;
};

TEST_F(UrlOpenerTest, AnythingButHttpsIsRefusedBeforeStartingAnything) {
    fakeOpener();
    for (const char* url :
         {"http://railstop.example.org/", "file:///etc/passwd", "javascript:alert(1)", "",
          " https://a.org/", "HTTPS://a.org/", "-https://a.org/"}) {
        capture.lines.clear();
        EXPECT_FALSE(openUrl(url, log)) << url;
        ASSERT_EQ(capture.lines.size(), 1u) << url;
        EXPECT_EQ(capture.lines[0].first, LogLevel::Warning) << url;
    }
    // That something does not happen cannot be waited for, so this gives an opener started by
    // mistake a fifth of a second to leave its file.
    usleep(200 * 1000);
    EXPECT_FALSE(fs::exists(dir + "/opened"));
}

TEST_F(UrlOpenerTest, HeadlessOnlyLogsTheAddress) {
    fakeOpener();
    const std::string url = "https://railstop.example.org/Zoz%20Ezuv%20update/";
    // The third argument asks for the headless way, which counts as a success although nothing is
    // started.
    EXPECT_TRUE(openUrl(url, log, true));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].second.find(url), std::string::npos) << capture.lines[0].second;
    usleep(200 * 1000);
    EXPECT_FALSE(fs::exists(dir + "/opened"));
}

TEST_F(UrlOpenerTest, TheDesktopOpenerGetsTheAddressAsOneArgumentWithNoShellInBetween) {
    fakeOpener();
    // A shell would split this at the space, end the command at the semicolon and run the rest,
    // which would create the "pwned" file. The opener must instead report one argument equal to
    // the whole text.
    const std::string url = "https://a.org/x y;touch " + dir + "/pwned$(id)'\"`";
    EXPECT_TRUE(openUrl(url, log));
    std::string opened = dir + "/opened";
    // The opener runs as a process of its own, so the test polls for its file, for at most 500
    // times 10 milliseconds, or five seconds.
    for (int i = 0; i < 500 && !fs::exists(opened); ++i) usleep(10 * 1000);
    EXPECT_EQ(readLines(opened), (std::vector<std::string>{"1", url}));
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
}

TEST_F(UrlOpenerTest, AMissingOpenerIsReportedAsAFailure) {
    // The search path is just the scratch directory, which is empty in this test, so no xdg-open
    // can be found.
    setenv("PATH", dir.c_str(), 1);
    EXPECT_FALSE(openUrl("https://a.org/", log));
    ASSERT_FALSE(capture.lines.empty());
    EXPECT_EQ(capture.lines.back().first, LogLevel::Warning);
}

// ---- Start-up: sign-in and ads ---------------------------------------------------------------

struct StartUpCase {
    const char* name;
    const char* faults;
    struct {
        bool leaderboard, ads, signedInBefore;
    } setup;
    std::vector<std::string> lines;  // each logged line starts with its entry, in this order
};

void PrintTo(const StartUpCase& c, std::ostream* out) {
    *out << c.name;
}

class StartUpTest : public ServicesTest, public ::testing::WithParamInterface<StartUpCase> {
protected:
    void loadMenu(const StartUpCase& c) {
        // The builder copies the case because the engine keeps it after this function has
        // returned.
        engine.registerScene("Menu", [c](Engine&, Scene& scene) {
            auto& manage = scene.create("Google").addComponent<ManageGoogleServices>();
            manage.initialization_leaderboard = c.setup.leaderboard;
            manage.initialization_ads = c.setup.ads;
            // A value other than the default, so the later check of the id shows that the
            // component's own setting reached the ads service.
            manage.adsGameId = "7654321";
        });
        engine.loadSceneNow("Menu");
    }
    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        for (auto& [level, line] : capture.lines) out.push_back(line);
        return out;
    }
};

TEST_P(StartUpTest, LogsEachStepInOrderAndDoesNothingTheSecondTime) {
    const StartUpCase& c = GetParam();
    // Done before the faults are set, so that it succeeds, and before the captured lines are
    // cleared, so that its own messages do not count.
    if (c.setup.signedInBefore) signIn();
    setFaults(c.faults);
    capture.lines.clear();
    loadMenu(c);
    wait(2);
    std::vector<std::string> lines = logged();
    // The lengths must agree before the loop, which indexes both lists with the same number.
    ASSERT_EQ(lines.size(), c.lines.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].starts_with(c.lines[i])) << lines[i] << " / " << c.lines[i];
    if (c.setup.ads) {
        EXPECT_EQ(services.ads.gameId(), "7654321");
        EXPECT_EQ(services.ads.bannerPlacement(), "banner");
        EXPECT_EQ(services.ads.rewardedPlacement(), "rewardedVideo");
    }
    // Holds for the failing rows too and for the one that starts nothing: the flag records that
    // start-up was gone through, not that it went well.
    EXPECT_TRUE(ManageGoogleServices::enteringGame);

    capture.lines.clear();
    // With the faults gone a second start-up would succeed and log its steps. An empty log
    // therefore means that the flag stopped it, not that it failed quietly.
    setFaults("none");
    loadMenu(c);
    wait(2);
    EXPECT_TRUE(capture.lines.empty()) << ::testing::PrintToString(logged());
}

// The texts have to match the logged ones letter for letter, unusual spellings included. Their
// order matters too: the ads report ready before the sign-in answers. With the games service
// unavailable, or a player already signed in from before, the sign-in flow does not start at all.
const StartUpCase kStartUpCases[] = {
    {"Success",
     "",
     {true, true, false},
     {"Вход в игру", "Starting the default Sign in flow",
      "Advertesment platfrom is ready to be used.", "Sign In StatusCode: SUCCESS",
      "SignIn Succeeded"}},
    {"GamesUnavailable",
     "games-unavailable",
     {true, true, false},
     {"Вход в игру", "Google Api not avaliable on current device, trying to resolve",
      "Advertesment platfrom is ready to be used."}},
    {"SignInFails",
     "signin-fails",
     {true, false, false},
     {"Вход в игру", "Starting the default Sign in flow", "Sign In StatusCode: SIGN_IN_FAILED",
      "SignIn filed: 12500: SIGN_IN_FAILED"}},
    {"AdsInitFails",
     "ads-init-fails",
     {false, true, false},
     {"Вход в игру", "Failed to init INTERNAL_ERROR"}},
    {"SignedInLastLaunch",
     "",
     {true, true, true},
     {"Вход в игру", "Advertesment platfrom is ready to be used."}},
    {"NothingToStart", "", {false, false, false}, {"Вход в игру"}},
};

INSTANTIATE_TEST_SUITE_P(Paths, StartUpTest, ::testing::ValuesIn(kStartUpCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ServicesTest, ASuccessfulStartUpSignsThePlayerIn) {
    engine.registerScene("Menu", [](Engine&, Scene& scene) {
        scene.create("Google").addComponent<ManageGoogleServices>().initialization_leaderboard =
            true;
    });
    engine.loadSceneNow("Menu");
    wait(2);
    auto* manage = engine.scene().findComponent<ManageGoogleServices>();
    ASSERT_NE(manage, nullptr);
    EXPECT_TRUE(manage->isSignedIn());
}

// ---- Analytics of the player's state ---------------------------------------------------------

TEST_F(ServicesTest, GameAnalyticsReportsANewPlayersCoinsAndLevel) {
    // The state and the date have to be in place before the scene loads, because the component
    // reports the coins and the level by itself as it starts.
    writeFirstRunState(store);
    engine.setLocalDate({2024, 5, 1, 10, 0, 0});
    engine.registerScene("Menu", [](Engine&, Scene& scene) {
        scene.create("Analytics").addComponent<GameAnalytics>();
    });
    engine.loadSceneNow("Menu");
    frames(1);
    auto* analytics = engine.scene().findComponent<GameAnalytics>();
    ASSERT_NE(analytics, nullptr);
    // Calls the two handlers directly, without the controllers that their names mention. The
    // expected log therefore holds two lines from the start, 200 coins and level 0, followed by
    // one line for each of these calls.
    analytics->CoinsControllerOnCoinsHavePlayer(350);
    analytics->LevelControllerOnLevelComplete(4);
    EXPECT_EQ(
        readLines(services.analytics.path()),
        (std::vector<std::string>{
            "2024-05-01T10:00:00 COINS_HAVE_PLAYER:200", "2024-05-01T10:00:00 LEVEL_COMPLETE:0",
            "2024-05-01T10:00:00 COINS_HAVE_PLAYER:350", "2024-05-01T10:00:00 LEVEL_COMPLETE:4"}));
}

}  // namespace
}  // namespace rs
