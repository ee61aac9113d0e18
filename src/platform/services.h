// The outside services the game reaches: the games service (sign-in, leaderboard), ads, analytics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

class GamesService {
public:
    virtual ~GamesService() = default;
    // The last signed-in account of the player: true when there is one.
    virtual bool hasSignedInAccount() const = 0;
    // Fire and forget: nothing comes back.
    virtual void submitScore(const std::string& leaderboardId, std::int64_t score,
                             const std::string& scoreTag) = 0;
};

// Stands in for the games service on this machine: signed in from the start, keeps submissions.
class OfflineGamesService : public GamesService {
public:
    struct Submission {
        std::string leaderboardId;
        std::int64_t score = 0;
        std::string scoreTag;
    };
    bool signedIn = true;
    std::vector<Submission> submissions;

    bool hasSignedInAccount() const override { return signedIn; }
    void submitScore(const std::string& leaderboardId, std::int64_t score,
                     const std::string& scoreTag) override {
        if (signedIn) submissions.push_back({leaderboardId, score, scoreTag});
    }
};

}  // namespace rs
