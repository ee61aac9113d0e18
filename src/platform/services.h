// The outside services the game reaches: the games service (sign-in, leaderboards), video ads
// and analytics. Every answer comes back through a callback on the main thread, in a later frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class GamesService {
public:
    struct SignInResult {
        bool success = false;
        std::string statusCode;  // the status code's name, "SUCCESS", "SIGN_IN_FAILED", ...
        std::string error;       // the full error message on failure
    };
    using SignInDone = std::function<void(const SignInResult&)>;
    // success, or the full error message
    using ScreenOpened = std::function<void(bool success, const std::string& error)>;

    virtual ~GamesService() = default;
    // The last signed-in account of the player: true when there is one.
    virtual bool hasSignedInAccount() const = 0;
    // 0: the games services are available on this device.
    virtual int availability() const = 0;
    // The platform's repair dialog; its outcome does not matter to the game.
    virtual void makeAvailable(std::function<void()> done) = 0;
    // The default games sign-in, asking for the account id, e-mail and profile.
    virtual void signIn(SignInDone done) = 0;
    // Fire and forget: nothing comes back.
    virtual void submitScore(const std::string& leaderboardId, std::int64_t score,
                             const std::string& scoreTag) = 0;
    // The screen listing all the game's leaderboards, shown over the game until the player
    // closes it; `opened` reports whether it could be shown, `closed` comes once it has gone.
    virtual void showAllLeaderboards(ScreenOpened opened, std::function<void()> closed) = 0;
};

class AdsService {
public:
    enum class ShowResult { Failed, Skipped, Finished };
    using Done = std::function<void(bool success, const std::string& error)>;

    virtual ~AdsService() = default;
    virtual void configure(const std::string& gameId, const std::string& bannerPlacement,
                           const std::string& rewardedPlacement) = 0;
    virtual void initialize(Done done) = 0;
    virtual void loadRewardedVideo(Done done) = 0;
    // Shows the loaded video over the game; the result comes when it has gone.
    virtual void showRewardedVideo(std::function<void(ShowResult)> done) = 0;
};

std::string_view showResultName(AdsService::ShowResult result);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void customEvent(const std::string& name) = 0;
};

// Keeps score submissions only: the engine's own stand-in when no services were given.
class RecordingGamesService : public GamesService {
public:
    struct Submission {
        std::string leaderboardId;
        std::int64_t score = 0;
        std::string scoreTag;
    };
    bool signedIn = true;
    std::vector<Submission> submissions;

    bool hasSignedInAccount() const override { return signedIn; }
    int availability() const override { return 0; }
    void makeAvailable(std::function<void()>) override {}
    void signIn(SignInDone) override {}
    void submitScore(const std::string& leaderboardId, std::int64_t score,
                     const std::string& scoreTag) override {
        if (signedIn) submissions.push_back({leaderboardId, score, scoreTag});
    }
    void showAllLeaderboards(ScreenOpened, std::function<void()>) override {}
};

}  // namespace rs
