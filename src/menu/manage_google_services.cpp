// Sign-in and ads start-up, once a launch.
#include "menu/manage_google_services.h"

#include "platform/engine.h"

namespace rs {

void ManageGoogleServices::start() {
    if (enteringGame) return;
    engine().log().info("Вход в игру");
    if (initialization_leaderboard && !engine().games().hasSignedInAccount()) startSignIn();
    if (initialization_ads) startAds();
    enteringGame = true;
}

void ManageGoogleServices::startSignIn() {
    GamesService& games = engine().games();
    // The answers may come after this menu has gone; the log is the engine's and stays.
    Log& log = engine().log();
    if (games.availability() != 0) {
        // The repair dialog may help next launch; this one goes on without signing in.
        log.info("Google Api not avaliable on current device, trying to resolve");
        games.makeAvailable([] {});
        return;
    }
    log.info("Starting the default Sign in flow");
    games.signIn([&log](const GamesService::SignInResult& result) {
        log.info("Sign In StatusCode: " + result.statusCode);
        log.info(result.success ? std::string("SignIn Succeeded")
                                : "SignIn filed: " + result.error);
    });
}

void ManageGoogleServices::startAds() {
    AdsService& ads = engine().ads();
    Log& log = engine().log();
    ads.configure(adsGameId, "banner", "rewardedVideo");
    ads.initialize([&log](bool success, const std::string& error) {
        log.info(success ? std::string("Advertesment platfrom is ready to be used.")
                         : "Failed to init " + error);
    });
}

bool ManageGoogleServices::isSignedIn() {
    return engine().games().hasSignedInAccount();
}

void ManageGoogleServices::fields(FieldVisitor& v) {
    v.field("initialization_leaderboard", initialization_leaderboard);
    v.field("initialization_ads", initialization_ads);
    v.field("adsGameId", adsGameId);
}

}  // namespace rs
