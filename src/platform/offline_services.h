// Stand-ins for the phone's games, ads and analytics services, and the identifiers they are given.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "platform/services.h"

namespace rs {

class BackgroundFileWriter;
class Engine;
class Object;

inline constexpr const char* kDefaultLeaderboardId = "CgkIrailstop-best-score";
inline constexpr const char* kDefaultAdsGameId = "3456789";
inline constexpr const char* kDefaultPolicyHost = "railstop.example.org";
inline constexpr const char* kPolicyPath = "/Zoz%20Ezuv%20update/";

// Failures the stand-ins can be told to act out, so every failure path of the game can be seen.
enum class ServiceFault {
    GamesUnavailable,
    SignInFails,
    LeaderboardFails,
    AdsInitFails,
    AdLoadFails,
    AdSkipped,
    AdFails,
};

std::string_view serviceFaultName(ServiceFault fault);

class ServiceFaults {
public:
    bool has(ServiceFault fault) const { return faults_.count(fault) > 0; }
    void set(ServiceFault fault, bool on = true);
    void clear() { faults_.clear(); }
    bool empty() const { return faults_.empty(); }
    // The names, comma-separated, or "none".
    std::string describe() const;

private:
    std::set<ServiceFault> faults_;
};

// Reads "signin-fails,ad-fails"; "none" or an empty list means no faults. On an unknown name
// `error` names it and `faults` is left as it was.
bool parseServiceFaults(std::string_view list, ServiceFaults& faults, std::string& error);

// The identifiers the outside services know the game by, from services.conf when there is one.
class ServiceSettings {
public:
    // A few lines of identifiers; a file far larger than this is not one of ours.
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

    // configDirectory() + "/services.conf", or "" when there is no config directory.
    static std::string defaultPath();
    // Missing file or keys keep their defaults; bad lines are logged as warnings and skipped.
    static ServiceSettings load(const std::string& path, Log& log);

    std::string leaderboardId = kDefaultLeaderboardId;
    // What the games service calls that leaderboard on its screens.
    std::string leaderboardTitle = "Best score";
    std::string adsGameId = kDefaultAdsGameId;

    const std::string& policyHost() const { return policyHost_; }
    // Anything but a plain host name is refused with a warning and the default host is kept.
    bool setPolicyHost(std::string_view host, Log& log);
    // Always an https address on a plain host name.
    std::string policyUrl() const;

private:
    std::string policyHost_ = kDefaultPolicyHost;
};

// Letters, digits and hyphens in dot-separated labels, optionally ":port".
bool isPlainHostName(std::string_view host);

// Delivers a stand-in's answers through the engine in a later frame, and only while the stand-in
// still exists.
class LaterAnswers {
public:
    explicit LaterAnswers(Log& log) : log_(log) {}
    void attach(Engine& engine) { engine_ = &engine; }
    Engine* engine() const { return engine_; }
    bool later(double delaySeconds, std::function<void()> answer);

private:
    Log& log_;
    Engine* engine_ = nullptr;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

class OfflineGamesService : public GamesService {
public:
    struct BestScore {
        std::int64_t score = 0;
        std::string date;  // local time of the submission, ISO
    };

    // The profile holds a line of some 60 bytes per leaderboard: a file far larger is not one.
    static constexpr std::uintmax_t kMaxProfileBytes = 1024 * 1024;

    // Reads the profile left by an earlier launch, if any: its account is still signed in. An
    // empty path keeps everything in memory.
    OfflineGamesService(std::string profilePath, const ServiceFaults& faults, Log& log);
    // Finishes writing the profile.
    ~OfflineGamesService() override;
    void attach(Engine& engine) { answers_.attach(engine); }
    // Waits until the profile on disk holds every change (it is written in the background).
    void flushProfile();

    const std::string& playerName() const { return playerName_; }
    const std::map<std::string, BestScore>& bestScores() const { return best_; }
    // The name the leaderboards screen gives a board; one without a name shows its identifier.
    void nameLeaderboard(const std::string& leaderboardId, std::string title) {
        titles_[leaderboardId] = std::move(title);
    }
    // The leaderboards screen while it is shown.
    Object* screen() const { return screen_.get(); }

    bool hasSignedInAccount() const override { return signedIn_; }
    int availability() const override;
    void makeAvailable(std::function<void()> done) override;
    void signIn(SignInDone done) override;
    void submitScore(const std::string& leaderboardId, std::int64_t score,
                     const std::string& scoreTag) override;
    void showAllLeaderboards(ScreenOpened opened, std::function<void()> closed) override;

private:
    void loadProfile();
    void saveProfile();
    void reportProfileWrites();
    bool useProfileLine(const std::vector<std::string>& fields);
    Object& buildLeaderboardsScreen(std::function<void()> closed);

    std::string profilePath_;
    const ServiceFaults& faults_;
    Log& log_;
    LaterAnswers answers_;
    std::string playerName_ = "Player";
    bool signedIn_ = false;
    std::map<std::string, BestScore> best_;
    std::map<std::string, std::string> titles_;
    Ref<Object> screen_;
    std::unique_ptr<BackgroundFileWriter> writer_;  // none without a profile path
    RepeatedFailure profileWrites_{log_};
};

class OfflineAdsService : public AdsService {
public:
    static constexpr double kVideoSeconds = 5;

    OfflineAdsService(const ServiceFaults& faults, Log& log) : faults_(faults), answers_(log) {}
    void attach(Engine& engine) { answers_.attach(engine); }

    const std::string& gameId() const { return gameId_; }
    const std::string& bannerPlacement() const { return bannerPlacement_; }
    const std::string& rewardedPlacement() const { return rewardedPlacement_; }
    bool initialized() const { return initialized_; }
    bool videoLoaded() const { return videoLoaded_; }
    // The video while it is shown.
    Object* screen() const { return screen_.get(); }

    void configure(const std::string& gameId, const std::string& bannerPlacement,
                   const std::string& rewardedPlacement) override;
    void initialize(Done done) override;
    void loadRewardedVideo(Done done) override;
    void showRewardedVideo(std::function<void(ShowResult)> done) override;

private:
    Object& buildVideoScreen(std::function<void(ShowResult)> done);

    const ServiceFaults& faults_;
    LaterAnswers answers_;
    std::string gameId_, bannerPlacement_, rewardedPlacement_;
    bool initialized_ = false;
    bool videoLoaded_ = false;
    Ref<Object> screen_;
};

class OfflineAnalytics : public AnalyticsService {
public:
    // The file is kept under this size: when full it moves to PATH.1 (replacing the older one)
    // and a new file starts, so the two together stay under twice this.
    static constexpr std::uintmax_t kMaxBytes = 256 * 1024;

    // Until attached, events are stamped with the real local time rather than the engine's.
    OfflineAnalytics(std::string path, Log& log) : path_(std::move(path)), failures_(log) {}
    void attach(Engine& engine) { engine_ = &engine; }
    const std::string& path() const { return path_; }

    void customEvent(const std::string& name) override;

private:
    bool append(const std::string& line, std::string& why);

    std::string path_;
    Engine* engine_ = nullptr;
    RepeatedFailure failures_;
};

// The three stand-ins as the desktop game runs them, sharing one set of faults; attach them once
// the engine exists.
class OfflineServices {
public:
    // The games profile is kept beside the analytics file.
    OfflineServices(const std::string& analyticsPath, Log& log);
    void attach(Engine& engine);

    ServiceFaults faults;
    OfflineGamesService games;
    OfflineAdsService ads;
    OfflineAnalytics analytics;
};

// "dir/analytics.log" -> "dir/games_profile.txt".
std::string gamesProfilePathBeside(const std::string& analyticsPath);

}  // namespace rs
