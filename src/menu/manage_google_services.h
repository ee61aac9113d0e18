// On the first menu of a launch: signs the player in to the games service and readies the ads.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/offline_services.h"

namespace rs {

class ManageGoogleServices : public ComponentOf<ManageGoogleServices> {
public:
    static constexpr std::string_view kTypeName = "ManageGoogleServices";

    bool initialization_leaderboard = false;
    bool initialization_ads = false;
    // The scene sets it from the loaded service settings.
    std::string adsGameId = kDefaultAdsGameId;
    // Set once the services were set going: coming back to the menu does not start them again.
    static inline bool enteringGame = false;

    void start() override;
    bool isSignedIn();
    void fields(FieldVisitor& v) override;

private:
    void startSignIn();
    void startAds();
};

}  // namespace rs
