// The offline stand-ins: answers a moment later, screens drawn over the game, files for what lasts.
#include "platform/offline_services.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/data_paths.h"
#include "platform/engine.h"
#include "platform/file_writer.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "platform/user_files.h"

namespace rs {

namespace {

// How long the real services take to answer, roughly; "at once" still means a later frame.
constexpr double kAtOnce = 1e-3;
constexpr double kAvailabilityDialogSeconds = 1.0;
constexpr double kSignInSeconds = 0.5;
constexpr double kLeaderboardsOpenSeconds = 0.3;
constexpr double kAdsInitSeconds = 0.3;
constexpr double kVideoLoadSeconds = 0.5;

// Above every canvas of the game.
constexpr int kOverlaySortingOrder = 1000;

// The one table behind both serviceFaultName() and parseServiceFaults(), so a printed name can be
// read back. The size is written out: an entry too many does not compile, while one too few leaves
// a blank entry whose name is empty.
constexpr std::array<std::pair<ServiceFault, std::string_view>, 7> kFaultNames{{
    {ServiceFault::GamesUnavailable, "games-unavailable"},
    {ServiceFault::SignInFails, "signin-fails"},
    {ServiceFault::LeaderboardFails, "leaderboard-fails"},
    {ServiceFault::AdsInitFails, "ads-init-fails"},
    {ServiceFault::AdLoadFails, "ad-load-fails"},
    {ServiceFault::AdSkipped, "ad-skipped"},
    {ServiceFault::AdFails, "ad-fails"},
}};

// Returns a view into the caller's text, so it lasts only as long as that text does. Text of
// nothing but blanks gives an empty view.
std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Keeps empty parts and returns at least one part: "a,,b" gives "a", "" and "b", and empty text
// gives one empty part. loadProfile() relies on this when it reads fields[0].
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (true) {
        std::size_t end = text.find(separator, begin);
        // For the last part `end` is npos and the length comes out huge; substr() cuts it to what
        // is left.
        parts.push_back(text.substr(begin, end - begin));
        if (end == std::string_view::npos) return parts;
        begin = end + 1;
    }
}

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// One part of a host name between dots: letters, digits and inner hyphens, up to the 63 characters
// DNS allows.
bool isHostLabel(std::string_view label) {
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
        if (!isAsciiLetterOrDigit(c) && c != '-') return false;
    return true;
}

bool isPort(std::string_view port) {
    // Five digits at most keep the number at 99999 or below, so the conversion cannot overflow an
    // int. Leading zeros pass: "00080" counts as port 80.
    if (!isDigits(port) || port.size() > 5) return false;
    int number = 0;
    std::from_chars(port.data(), port.data() + port.size(), number);
    return number >= 1 && number <= 65535;
}

// The profile's fields are written with '%', tabs, line breaks and other control characters as
// %XX, so that no value can break a line or a field apart.
constexpr int kProfileFormat = 2;

// Works byte by byte: a tab becomes %09 and '%' becomes %25, while bytes from 0x80 up, such as
// those of UTF-8 text, pass through as they are.
std::string encodeField(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // Plain char may be signed. Without the cast a byte from 0x80 up would compare as less
        // than 0x20 and index kHex with a negative number.
        auto byte = static_cast<unsigned char>(c);
        if (c == '%' || byte < 0x20 || byte == 0x7f) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// Takes lower case as well, although encodeField() writes upper case only. -1 marks a character
// that is no hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// False for a '%' not followed by two hex digits.
bool decodeField(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A digit beyond the end of the text counts as -1, so a field cut off after "%4" is
        // refused instead of being read past its end.
        int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        // `out` may already hold the part decoded so far, so callers have to go by the return
        // value.
        if (high < 0 || low < 0) return false;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. The loop's own step passes the '%', and the 2
        // added below passes the digits.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// A whole decimal number that fits, or nothing.
std::optional<std::int64_t> parseScore(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and stops at the first character that does not fit, so "12x"
    // fails on `stop != end`. A number too large for 64 bits fails on the error code, and negative
    // scores are refused.
    if (text.empty() || failure != std::errc{} || stop != end || value < 0) return std::nullopt;
    return value;
}

// ---- The screens shown over the game -------------------------------------------------------

// The root of a stand-in's screen: closes on the back key, or by itself when its time is up.
class ServiceScreen : public ComponentOf<ServiceScreen> {
public:
    static constexpr std::string_view kTypeName = "ServiceScreen";

    // `finished`: it ran to its end rather than being closed by the player.
    std::function<void(bool finished)> onClose;
    double length = 0;  // seconds it runs by itself; 0: until the player closes it
    double endsAt = 0;  // game time
    Ref<Text> countdown;
    Ref<Slider> progress;

    void update() override {
        // Checked before the time, so a back key pressed in the frame where the time runs out
        // still counts as closed by the player. The modal test keeps a screen from answering a key
        // meant for another one.
        if (engine().modalBackKeyDown() && engine().modal() == &object()) {
            close(false);
            return;
        }
        if (length <= 0) return;
        double left = endsAt - engine().time().time;
        // The small margin absorbs rounding in the game time, which could otherwise keep the
        // screen up for one more frame.
        if (left <= 1e-9) {
            close(true);
            return;
        }
        showTimeLeft(left);
    }

    void showTimeLeft(double left) {
        // Rounds up, so 4.2 seconds left shows 5 and the last number shown is 1. The margin keeps
        // 5 seconds plus a rounding error from showing as 6.
        if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(left - 1e-9)));
        // Runs from 0 to 1: with a length of 5 and 2 seconds left it is 0.6. The division needs
        // `length` set; update() returns before this when it is 0.
        if (progress) progress->setValue(static_cast<float>(1 - left / length));
    }

    // The modal goes with the object at the end of the frame, so the back key that closed the
    // screen reaches no game component updating after it in this frame.
    void close(bool finished) {
        // The object lasts until the end of the frame, so a tap and the timer can both get here in
        // one frame. Only the first reports.
        if (closing_) return;
        closing_ = true;
        object().destroy();
        // Takes the callback out of the member before running it, so what it captured is let go as
        // soon as the call is over.
        if (auto call = std::exchange(onClose, nullptr)) call(finished);
    }

    void fields(FieldVisitor& v) override {
        v.field("length", length);
        v.field("endsAt", endsAt);
    }

private:
    bool closing_ = false;
};

class ServiceScreenClose : public ComponentOf<ServiceScreenClose> {
public:
    static constexpr std::string_view kTypeName = "ServiceScreenClose";
    void click() override {
        // The screen sits on the root and the button below it, so the search goes up through the
        // parents. If none is found, the tap does nothing.
        if (auto* screen = object().getComponentInParent<ServiceScreen>()) screen->close(false);
    }
};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.75f, 0.75f, 0.8f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.16f, 1};
constexpr Color kButton{1.0f, 0.84f, 0.2f, 1};

Object& rectangle(Object& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    Object& o = parent.createChild(std::move(name));
    o.addComponent<RectTransform>().place(anchor, position, size);
    return o;
}

Text& label(Object& parent, std::string name, std::string content, Vec2 anchor, Vec2 position,
            Vec2 size, float fontSize, Color color) {
    auto& text = rectangle(parent, std::move(name), anchor, position, size).addComponent<Text>();
    text.text = std::move(content);
    text.fontSize = fontSize;
    text.color = color;
    return text;
}

// The tap is handled on the button object itself. The caption is a child stretched over it and
// carries only the text.
void closeButton(Object& parent, std::string name, std::string captionText, Vec2 anchor,
                 Vec2 position, Vec2 size) {
    Object& button = rectangle(parent, std::move(name), anchor, position, size);
    auto& image = button.addComponent<Image>();
    image.color = kButton;
    image.sprite = "round";
    button.addComponent<ServiceScreenClose>();
    Object& caption = button.createChild("Text");
    caption.addComponent<RectTransform>().stretch();
    auto& text = caption.addComponent<Text>();
    text.text = std::move(captionText);
    text.fontSize = 56;
    text.color = kInk;
}

// A full-screen canvas over everything, with a backdrop that takes every tap; it outlives scene
// changes and holds the back key until it closes.
ServiceScreen& screenRoot(Engine& engine, std::string name, Color backdrop) {
    // Made without a parent, so the screen depends on no object of the game.
    Object& root = engine.scene().create(std::move(name));
    root.addComponent<RectTransform>().stretch();
    root.addComponent<Canvas>().sortingOrder = kOverlaySortingOrder;
    root.surviveSceneChange();
    Object& background = root.createChild("Background");
    background.addComponent<RectTransform>().stretch();
    background.addComponent<Image>().color = backdrop;
    // ServiceScreen::update() compares the engine's modal with its own object, so without this the
    // back key would not close the screen.
    engine.setModal(&root);
    // `length` is still 0 here, so the screen stays until the player closes it unless the caller
    // sets a length and an end time.
    return root.addComponent<ServiceScreen>();
}

}  // namespace

// ---- Faults ----------------------------------------------------------------------------------

std::string_view serviceFaultName(ServiceFault fault) {
    for (auto& [value, name] : kFaultNames)
        if (value == fault) return name;
    return "unknown";
}

void ServiceFaults::set(ServiceFault fault, bool on) {
    if (on) {
        faults_.insert(fault);
    } else {
        faults_.erase(fault);
    }
}

std::string ServiceFaults::describe() const {
    // parseServiceFaults() accepts this word as well as the comma-separated list below, so a
    // description can be fed back in.
    if (faults_.empty()) return "none";
    std::string out;
    for (ServiceFault fault : faults_) {
        if (!out.empty()) out += ',';
        out += serviceFaultName(fault);
    }
    return out;
}

// Replaces the whole set and does not add to it. An empty list or "none" clears every fault;
// "none" has to stand alone, as "none,ad-fails" is refused for an unknown name.
bool parseServiceFaults(std::string_view list, ServiceFaults& faults, std::string& error) {
    ServiceFaults parsed;
    if (trim(list) != "none") {
        for (std::string_view part : split(list, ',')) {
            std::string_view name = trim(part);
            // Empty parts are passed over, so a trailing or doubled comma does no harm.
            if (name.empty()) continue;
            auto it = std::find_if(kFaultNames.begin(), kFaultNames.end(),
                                   [name](const auto& entry) { return entry.second == name; });
            if (it == kFaultNames.end()) {
                error = "unknown service fault \"" + std::string(name) + "\"";
                // Returns before `faults` is assigned: after an unknown name the caller's set is
                // as it was, and `error` says which name it was.
                return false;
            }
            parsed.set(it->first);
        }
    }
    faults = parsed;
    return true;
}

// ---- Settings --------------------------------------------------------------------------------

bool isPlainHostName(std::string_view host) {
    // Splits at the first colon, so "localhost:8080" is checked as a port and a host. With a
    // second colon the port part is no longer all digits, which refuses the text; so bare IPv6
    // addresses do not pass.
    std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
        if (!isPort(host.substr(colon + 1))) return false;
        host = host.substr(0, colon);
    }
    // 253 characters is the most that DNS allows for a whole name.
    if (host.empty() || host.size() > 253) return false;
    // split() keeps empty parts, and an empty label is refused, so a doubled, leading or trailing
    // dot fails here.
    for (std::string_view part : split(host, '.'))
        if (!isHostLabel(part)) return false;
    return true;
}

std::string ServiceSettings::defaultPath() {
    std::string directory = configDirectory();
    // Empty when there is no configuration directory; load() takes an empty path to mean the
    // defaults.
    return directory.empty() ? std::string() : directory + "/services.conf";
}

bool ServiceSettings::setPolicyHost(std::string_view host, Log& log) {
    if (!isPlainHostName(host)) {
        log.warning("Policy host \"" + std::string(host) + "\" is not a plain host name; using " +
                    kDefaultPolicyHost);
        // A refused host goes back to the default, even if an earlier call had set another one.
        policyHost_ = kDefaultPolicyHost;
        return false;
    }
    policyHost_ = std::string(host);
    return true;
}

std::string ServiceSettings::policyUrl() const {
    // The scheme and the path are fixed; the settings can change only the host and its port.
    return "https://" + policyHost_ + kPolicyPath;
}

// Works without a failure result: whatever cannot be used is logged and the defaults stand in for
// it, line by line where the file can be read.
ServiceSettings ServiceSettings::load(const std::string& path, Log& log) {
    ServiceSettings settings;
    if (path.empty()) return settings;
    ReadFile file = readUserFile(path, kMaxFileBytes);
    // Having no settings file is an ordinary case and gets no warning, unlike a file that is there
    // but was refused.
    if (file.status == ReadFile::Status::Missing) return settings;
    if (file.status == ReadFile::Status::Refused) {
        log.warning("Cannot read " + path + ": " + file.why +
                    "; using the default service settings");
        return settings;
    }
    std::istringstream in(file.contents);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto skip = [&](const std::string& why) {
            log.warning(path + ":" + std::to_string(number) + ": " + why + "; line skipped");
        };
        // A '#' starts a comment wherever it stands, so no value can contain one. Without a '#',
        // find() gives npos and substr() keeps the whole line.
        std::string_view content = trim(std::string_view(line).substr(0, line.find('#')));
        if (content.empty()) continue;
        // Splits at the first '=', so a value may contain further ones.
        std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) {
            skip("expected key = value");
            continue;
        }
        std::string_view key = trim(content.substr(0, equals));
        std::string_view value = trim(content.substr(equals + 1));
        if (key == "policy_host") {
            // The result can be ignored, since setPolicyHost() logs a refused host itself. An
            // empty value is refused there too and gives the default host.
            settings.setPolicyHost(value, log);
        } else if (key != "leaderboard_id" && key != "ads_game_id") {
            skip("unknown key \"" + std::string(key) + "\"");
        } else if (value.empty()) {
            skip("empty value for " + std::string(key));
        } else {
            (key == "leaderboard_id" ? settings.leaderboardId : settings.adsGameId) = value;
        }
    }
    return settings;
}

// ---- Later answers ---------------------------------------------------------------------------

bool LaterAnswers::later(double delaySeconds, std::function<void()> answer) {
    if (!engine_) {
        log_.error("An offline service was used before it was attached to the engine");
        return false;
    }
    // The answers capture a bare `this` of their service, which may be gone before the delay is
    // over. The weak token expires with life_, and the posted call then does nothing.
    std::weak_ptr<LifeToken> alive = life_;
    engine_->post(delaySeconds, [alive, answer = std::move(answer)] {
        if (!alive.expired()) answer();
    });
    return true;
}

// ---- Games -----------------------------------------------------------------------------------

OfflineGamesService::OfflineGamesService(std::string profilePath, const ServiceFaults& faults,
                                         Log& log)
    : profilePath_(std::move(profilePath)), faults_(faults), log_(log), answers_(log) {
    // Read before the writer is made, so the file is not written while it is being loaded. With an
    // empty path there is no writer either, and the profile lives in memory only.
    loadProfile();
    if (!profilePath_.empty()) writer_ = std::make_unique<BackgroundFileWriter>(profilePath_);
}

OfflineGamesService::~OfflineGamesService() {
    // Gives the last change its chance to reach the file and logs how that went while the members
    // are still there.
    flushProfile();
}

// One record a line, fields separated by tabs:
//   format 2 | player <name> | signed_in 1 | best <leaderboard> <score> <date>
// From format 2 on, the fields are %-encoded; a file without the format line is of the first
// format, whose fields are taken as they stand.
void OfflineGamesService::loadProfile() {
    if (profilePath_.empty()) return;
    ReadFile file = readUserFile(profilePath_, kMaxProfileBytes);
    if (file.status == ReadFile::Status::Refused)
        log_.warning("Cannot read the games profile " + profilePath_ + ": " + file.why +
                     "; starting signed out, with no best scores");
    std::istringstream in(file.contents);
    std::string line;
    bool encoded = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> raw = split(line, '\t');
        // Each field gets a string of its own, because a decoded field differs from the text in
        // the line.
        std::vector<std::string> fields(raw.size());
        bool readable = true;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // decodeField() stands before `readable` in the expression, so the remaining fields
            // are still decoded after a damaged one.
            if (encoded)
                readable = decodeField(raw[i], fields[i]) && readable;
            else
                fields[i] = std::string(raw[i]);
        }
        // Switches decoding on for the lines that follow, which is why saveProfile() writes this
        // line before any record.
        if (fields[0] == "format" && fields.size() == 2 && fields[1] == "2") {
            encoded = true;
            continue;
        }
        if (readable && useProfileLine(fields)) continue;
        // Encoding the line keeps its control characters out of the log; the tabs between fields
        // show up as %09.
        log_.warning("Games profile " + profilePath_ + ":" + std::to_string(number) +
                     ": skipped the damaged line \"" + encodeField(line) + "\"");
    }
}

// False for a line that is not a record of the profile or whose values are damaged.
bool OfflineGamesService::useProfileLine(const std::vector<std::string>& fields) {
    // An empty name is refused, so the name already set stays.
    if (fields[0] == "player" && fields.size() == 2 && !fields[1].empty()) {
        playerName_ = fields[1];
        return true;
    }
    if (fields[0] == "signed_in" && fields.size() == 2) {
        signedIn_ = fields[1] == "1";
        return true;
    }
    if (fields[0] == "best" && fields.size() == 4) {
        std::optional<std::int64_t> score = parseScore(fields[2]);
        // Leaves best_ untouched, so a good line for the same leaderboard further up still counts.
        if (!score) return false;
        // If a leaderboard has two lines, the later one wins, even with a lower score.
        best_[fields[1]] = {*score, fields[3]};
        return true;
    }
    return false;
}

// Writes the whole profile from memory each time, so a write that failed is made good by the next
// one that succeeds.
void OfflineGamesService::saveProfile() {
    if (!writer_) return;
    std::ostringstream out;
    out << "# The offline games service's player, kept between launches\n";
    out << "format\t" << kProfileFormat << "\n";
    out << "player\t" << encodeField(playerName_) << "\n";
    out << "signed_in\t" << (signedIn_ ? 1 : 0) << "\n";
    for (auto& [leaderboard, best] : best_)
        out << "best\t" << encodeField(leaderboard) << "\t" << best.score << "\t"
            << encodeField(best.date) << "\n";
    // A write finishes after this method has returned, so its outcome is picked up here at the
    // next save, or in flushProfile() when no other save comes.
    reportProfileWrites();
    // Written on the writer's thread: a new best score in the middle of a run costs no frame.
    writer_->write(out.str());
}

void OfflineGamesService::flushProfile() {
    if (!writer_) return;
    // Flushing first means that the outcome taken next covers the last write.
    writer_->flush();
    reportProfileWrites();
}

// Called on the side that saves, not on the writer's thread, so that is where the log messages are
// made. Does nothing if no new outcome has come in.
void OfflineGamesService::reportProfileWrites() {
    if (!writer_) return;
    std::optional<BackgroundFileWriter::Outcome> outcome = writer_->takeOutcome();
    if (!outcome) return;
    if (outcome->written)
        profileWrites_.succeeded("The games profile " + profilePath_ + " is saved again");
    else
        profileWrites_.failed("Cannot save the games profile " + profilePath_ + ": " +
                              outcome->error +
                              "; the game keeps it in memory and tries again at the next change");
}

int OfflineGamesService::availability() const {
    // 1 is what the platform reports when the games app is missing.
    return faults_.has(ServiceFault::GamesUnavailable) ? 1 : 0;
}

// Only plays the delay of the dialog. It changes no state, so availability() afterwards still goes
// by the faults.
void OfflineGamesService::makeAvailable(std::function<void()> done) {
    answers_.later(kAvailabilityDialogSeconds, [done = std::move(done)] {
        if (done) done();
    });
}

void OfflineGamesService::signIn(SignInDone done) {
    // Availability and faults are looked up when the answer runs, not when signIn() is called.
    answers_.later(kSignInSeconds, [this, done = std::move(done)] {
        SignInResult result;
        if (availability() != 0) {
            result.statusCode = "SERVICE_MISSING";
            result.error =
                "1: SERVICE_MISSING: Play Games services are not installed on this "
                "device.";
        } else if (faults_.has(ServiceFault::SignInFails)) {
            result.statusCode = "SIGN_IN_FAILED";
            result.error =
                "12500: SIGN_IN_FAILED: The sign-in attempt didn't succeed with the "
                "current account.";
        } else {
            result.success = true;
            result.statusCode = "SUCCESS";
            // Saved at once, so the next launch starts signed in. A failed attempt leaves the flag
            // as it was.
            signedIn_ = true;
            saveProfile();
        }
        if (done) done(result);
    });
}

void OfflineGamesService::submitScore(const std::string& leaderboardId, std::int64_t score,
                                      const std::string&) {
    // A score sent while signed out is dropped and not kept for later. The engine is needed for
    // the date stored with the score.
    if (!signedIn_ || !answers_.engine()) return;
    auto it = best_.find(leaderboardId);
    // Only a higher score replaces the best: with 500 stored, another 500 is ignored and keeps its
    // first date, while 501 is saved.
    if (it != best_.end() && it->second.score >= score) return;
    best_[leaderboardId] = {score, answers_.engine()->localNow().iso()};
    saveProfile();
}

// `opened` reports whether the screen came up, and `closed` goes to the screen that was built. If
// it cannot open, `closed` is dropped without being called.
void OfflineGamesService::showAllLeaderboards(ScreenOpened opened, std::function<void()> closed) {
    answers_.later(kLeaderboardsOpenSeconds, [this, opened = std::move(opened),
                                              closed = std::move(closed)]() mutable {
        std::string error;
        if (faults_.has(ServiceFault::LeaderboardFails)) {
            error =
                "26502: CLIENT_RECONNECT_REQUIRED: The games client must reconnect before "
                "the leaderboards can be shown.";
        } else if (screen_ && !screen_->pendingRemoval()) {
            // A closed screen's object lasts until the end of its frame; the pendingRemoval() test
            // keeps it from counting as open.
            error = "The leaderboards screen is already open.";
        } else {
            buildLeaderboardsScreen(std::move(closed));
        }
        if (opened) opened(error.empty(), error);
    });
}

Object& OfflineGamesService::buildLeaderboardsScreen(std::function<void()> closed) {
    // This runs from an answer the engine itself delivered, so the pointer is set.
    Engine& engine = *answers_.engine();
    ServiceScreen& screen = screenRoot(engine, "Leaderboards Screen", {0.05f, 0.07f, 0.12f, 0.88f});
    Object& root = screen.object();
    label(root, "Title", "Leaderboards", {0.5f, 1}, {0, -220}, {900, 140}, 80, kWhite);
    float y = -420;
    if (best_.empty())
        label(root, "Leaderboard Empty", "No scores yet", {0.5f, 1}, {0, y}, {900, 90}, 52, kGrey);
    for (auto& [leaderboard, best] : best_) {
        // A leaderboard without a known title is listed under its id.
        auto named = titles_.find(leaderboard);
        const std::string& title = named == titles_.end() ? leaderboard : named->second;
        label(root, "Leaderboard Title", title, {0.5f, 1}, {0, y}, {960, 70}, 36, kGrey);
        // The first ten characters of an ISO time are the day. A shorter text read from the
        // profile is shown whole.
        std::string row =
            playerName_ + "   " + std::to_string(best.score) + "   " + best.date.substr(0, 10);
        label(root, "Leaderboard Score", row, {0.5f, 1}, {0, y - 80}, {960, 90}, 56, kWhite);
        // Each entry takes 200 units downwards: the first title is at -420 with its score at -500,
        // and the next title is at -620.
        y -= 200;
    }
    closeButton(root, "Button Close Leaderboards", "Close", {0.5f, 0}, {0, 240}, {520, 150});
    // Told once the screen has gone.
    screen.onClose = [this, closed = std::move(closed)](bool) mutable {
        // The flag passed to onClose is ignored: this screen has no length, so only the player
        // closes it.
        answers_.later(kAtOnce, [closed = std::move(closed)] {
            if (closed) closed();
        });
    };
    // Lets showAllLeaderboards() tell that a screen is already up.
    screen_ = &root;
    return root;
}

// ---- Ads -------------------------------------------------------------------------------------

void OfflineAdsService::configure(const std::string& gameId, const std::string& bannerPlacement,
                                  const std::string& rewardedPlacement) {
    gameId_ = gameId;
    bannerPlacement_ = bannerPlacement;
    rewardedPlacement_ = rewardedPlacement;
}

void OfflineAdsService::initialize(Done done) {
    answers_.later(kAdsInitSeconds, [this, done = std::move(done)] {
        std::string error;
        // The id is read when the answer runs, so configure() may still be called during the
        // delay.
        if (gameId_.empty()) {
            error = "INVALID_ARGUMENT: Ads initialization failed: no game id was configured";
        } else if (faults_.has(ServiceFault::AdsInitFails)) {
            error =
                "INTERNAL_ERROR: Ads initialization failed: could not reach the ads server "
                "for game id " +
                gameId_;
        } else {
            initialized_ = true;
        }
        if (done) done(error.empty(), error);
    });
}

// Comes after configure() and initialize() and before showRewardedVideo(). The check for
// initialization is made when the answer runs: a load asked for right after initialize() answers
// at 0.5 s and finds the flag set at 0.3 s.
void OfflineAdsService::loadRewardedVideo(Done done) {
    answers_.later(kVideoLoadSeconds, [this, done = std::move(done)] {
        std::string error;
        if (!initialized_) {
            error =
                "NOT_INITIALIZED: The ads service must be initialized before loading "
                "placement '" +
                rewardedPlacement_ + "'";
        } else if (faults_.has(ServiceFault::AdLoadFails)) {
            error = "NO_FILL: No rewarded video is available for placement '" + rewardedPlacement_ +
                    "'";
        } else {
            // A single flag and not a count: two loads in a row still allow only one showing.
            videoLoaded_ = true;
        }
        if (done) done(error.empty(), error);
    });
}

void OfflineAdsService::showRewardedVideo(std::function<void(ShowResult)> done) {
    answers_.later(kAtOnce, [this, done = std::move(done)]() mutable {
        // A loaded video is shown once; the next one has to be loaded again.
        bool ready = videoLoaded_ && !faults_.has(ServiceFault::AdFails);
        // Cleared before the result is looked at, so a showing that fails uses up the loaded video
        // too.
        videoLoaded_ = false;
        if (!ready) {
            if (done) done(ShowResult::Failed);
            return;
        }
        buildVideoScreen(std::move(done));
    });
}

Object& OfflineAdsService::buildVideoScreen(std::function<void(ShowResult)> done) {
    Engine& engine = *answers_.engine();
    ServiceScreen& screen = screenRoot(engine, "Rewarded Video", {0.02f, 0.02f, 0.03f, 1});
    Object& root = screen.object();
    label(root, "Title", "Rewarded Video", {0.5f, 0.5f}, {0, 260}, {900, 120}, 72, kWhite);
    label(root, "Caption", "Your reward in", {0.5f, 0.5f}, {0, 80}, {900, 90}, 48, kGrey);
    // The text starts empty; showTimeLeft() fills it through this reference.
    screen.countdown =
        label(root, "Video Countdown", "", {0.5f, 0.5f}, {0, -60}, {400, 160}, 120, kWhite);
    auto& slider = rectangle(root, "Video Progress", {0.5f, 0.5f}, {0, -220}, {800, 36})
                       .addComponent<Slider>();
    screen.progress = slider;
    closeButton(root, "Button Close Video", "X", {1, 1}, {-110, -110}, {140, 140});

    // Has to be set before showTimeLeft(), which divides by it. A length above 0 is also what
    // makes update() run the clock.
    screen.length = kVideoSeconds;
    screen.endsAt = engine.time().time + kVideoSeconds;
    // Shows the full time and an empty progress bar at once, without waiting for the first
    // update().
    screen.showTimeLeft(kVideoSeconds);
    screen.onClose = [this, done = std::move(done)](bool finished) mutable {
        // The reward depends on both: the video ran to its end and the skip fault is off. The
        // fault is looked up when the screen closes, not when it opens.
        ShowResult result = finished && !faults_.has(ServiceFault::AdSkipped) ? ShowResult::Finished
                                                                              : ShowResult::Skipped;
        // Answered through the queue, so the game hears of the result after the closed screen has
        // gone.
        answers_.later(kAtOnce, [result, done = std::move(done)] {
            if (done) done(result);
        });
    };
    screen_ = &root;
    return root;
}

// ---- Analytics -------------------------------------------------------------------------------

void OfflineAnalytics::customEvent(const std::string& name) {
    // Events sent before attach() are stamped from the computer's own clock.
    std::string stamp = engine_ ? engine_->localNow().iso() : realLocalNow().iso();
    std::string why;
    if (append(stamp + ' ' + name + '\n', why))
        failures_.succeeded("Analytics are written to " + path_ + " again");
    else  // Analytics are nice to have: the game goes on without them.
        failures_.failed("Cannot write analytics to " + path_ + ": " + why +
                         "; playing on without them");
}

// Opens and closes the file for each event, so no handle is held between events. On failure `why`
// holds the reason for the caller's message.
bool OfflineAnalytics::append(const std::string& line, std::string& why) {
    std::filesystem::path file(path_);
    // A bare file name has no directory to make. If making the directory fails, the open below
    // fails and gives the reason.
    if (file.has_parent_path()) makeUserDirectories(file.parent_path().string());
    FileHandle out = openLogToAppend(path_, why);
    struct stat info {};
    // Bounded: a full file becomes the one older file, replacing the one before.
    if (out && fstat(out.get(), &info) == 0 &&
        static_cast<std::uintmax_t>(info.st_size) >= kMaxBytes) {
        // Closed before the rename, because an open handle would follow the renamed file and the
        // line would land in the older one.
        out.close();
        std::error_code ignored;
        // A failed rename is ignored: the same file is then opened again and the event is still
        // written.
        std::filesystem::rename(file, path_ + ".1", ignored);
        out = openLogToAppend(path_, why);
    }
    if (!out) return false;
    // Closing counts as part of the write, since some file systems report a failed write only
    // then.
    if (writeWhole(out.get(), line) && out.close()) return true;
    // Read straight after the failed call, before anything else can change errno.
    why = std::strerror(errno);
    return false;
}

// ---- All three -------------------------------------------------------------------------------

std::string gamesProfilePathBeside(const std::string& analyticsPath) {
    // For "logs/events.txt" this gives "logs/games_profile.txt"; for a bare file name it gives
    // "games_profile.txt" in the working directory.
    return (std::filesystem::path(analyticsPath).parent_path() / "games_profile.txt").string();
}

// Games and ads are handed the same faults, while analytics takes none. The games profile is read
// during this construction, so its warnings reach the log before attach().
OfflineServices::OfflineServices(const std::string& analyticsPath, Log& log)
    : games(gamesProfilePathBeside(analyticsPath), faults, log),
      ads(faults, log),
      analytics(analyticsPath, log) {}

// To be called before the game asks games or ads for anything: until then LaterAnswers::later()
// logs an error and drops the answer.
void OfflineServices::attach(Engine& engine) {
    games.attach(engine);
    ads.attach(engine);
    analytics.attach(engine);
}

}  // namespace rs
