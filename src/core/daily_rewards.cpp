// The daily reward series and its panel.
#include "core/daily_rewards.h"

#include <algorithm>

#include "core/activation_panels.h"
#include "core/player_state.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "run/controller_money.h"

namespace rs {

namespace {
// Grants one reward per calendar day and decides which one of the series it is.
// ControllerDailyRewards asks CheckGetGift() and queues the panel; ManageDailyRewards then marks
// today's gift in the store, moves the series on, fills the panel and pays the coins. The two
// share the store's dated gift keys, which also tell whether yesterday's gift was taken and the
// streak goes on.
constexpr int kFirstLevelWithGifts = 6;
constexpr int kLastDay = 6;  // the series runs 0 to 6
}  // namespace

namespace {

// Numbers are not padded, so without a separator the border between day and month is lost.
std::string joined(const DateTime& date, std::string_view separator) {
    std::string key = std::to_string(date.day);
    key.append(separator).append(std::to_string(date.month));
    key.append(separator).append(std::to_string(date.year));
    return key;
}

}  // namespace

std::string dailyGiftKey(const DateTime& date) {
    return joined(date, ".");
}

std::string legacyDailyGiftKey(const DateTime& date) {
    return joined(date, "");
}

// Tries every other date of the year against the key. 21 January and 2 November both begin "211",
// so neither owns its key; 5 March, "53", can be split only one way.
bool legacyKeyIsOwn(const DateTime& date) {
    const std::string key = legacyDailyGiftKey(date);
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= daysInMonth(date.year, month); ++day) {
            if (month == date.month && day == date.day) continue;
            DateTime other;
            other.year = date.year;
            other.month = month;
            other.day = day;
            if (legacyDailyGiftKey(other) == key) return false;
        }
    }
    return true;
}

bool giftCollected(SettingsStore& store, const DateTime& date) {
    if (store.getString(dailyGiftKey(date)) == ManageDailyRewards::kGotGift) return true;
    // The legacy key counts only when it is unambiguous, and the search through the year runs only
    // if the marker was found.
    return store.getString(legacyDailyGiftKey(date)) == ManageDailyRewards::kGotGift &&
           legacyKeyIsOwn(date);
}

bool ManageDailyRewards::CheckGetGift() {
    SettingsStore& store = engine().store();
    return !giftCollected(store, engine().localNow()) &&
           store.getInt(keys::kLevelPlayer) >= kFirstLevelWithGifts;
}

void ManageDailyRewards::awake() {
    DateTime yesterday = engine().localNow().plusDays(-1);
    engine().log().info(std::to_string(yesterday.day));
    engine().log().info(std::to_string(yesterday.month));
    // Checked again here, so a second awake on the same day pays nothing.
    if (!CheckGetGift()) return;
    // The gift marked collected, the series moved on and the coins paid: one commit.
    StoreAction gift(engine().store());
    engine().store().setString(dailyGiftKey(engine().localNow()), kGotGift);
    // Yesterday's mark decides whether the streak holds; today's, just written, plays no part in
    // it.
    int day = advanceSeries(yesterday);
    if (day < 0) return;
    const Rewards& r = rewards[static_cast<std::size_t>(day)];
    SettingCell(r.name, r.description, r, r.plusNumCoins);
}

int ManageDailyRewards::advanceSeries(const DateTime& yesterday) {
    SettingsStore& store = engine().store();
    if (rewards.empty()) {
        engine().log().warning("No daily rewards to grant");
        return -1;
    }
    // A shorter list shortens the series: with four rewards the last position is 3, which keeps
    // the returned index inside the list.
    const int last = std::min(kLastDay, static_cast<int>(rewards.size()) - 1);
    int day = store.getInt(keys::kNumDay);
    if (day < 0 || day > last) {
        engine().log().warning("Stored NumDay " + std::to_string(day) +
                               " is outside the series; it starts again");
        day = last;  // as after the last day: the streak starts again from the first
    }
    // With seven rewards and yesterday's gift collected, a stored 2 becomes 3, and 6 wraps to 0. A
    // missed day gives 0 from any position.
    day = giftCollected(store, yesterday) && day + 1 <= last ? day + 1 : 0;
    store.setInt(keys::kNumDay, day);
    return day;
}

// Pays as well as displays: each call adds the coins, even when the text and image references are
// empty.
void ManageDailyRewards::SettingCell(const std::string& name, const std::string& description,
                                     const Rewards& picture, int coins) {
    if (numDayText) numDayText->text = name;
    if (descriptionText) descriptionText->text = description;
    if (coinsText) coinsText->text = std::string("+").append(std::to_string(coins));
    if (image) {
        image->sprite = picture.sprite;
        image->color = picture.spriteColor;
    }
    if (ControllerMoneyScript) ControllerMoneyScript->PlusCoins(coins);
}

void ManageDailyRewards::fields(FieldVisitor& v) {
    v.field("rewards", rewards);
    v.field("image", image);
    v.field("numDayText", numDayText);
    v.field("descriptionText", descriptionText);
    v.field("coinsText", coinsText);
    v.field("ControllerMoneyScript", ControllerMoneyScript);
}

void ControllerDailyRewards::awake() {
    if (panelDailyRewards) panelDailyRewards->setActive(false);
    // This must be asked before the panel's own awake marks today's gift, after which the answer
    // is no and nothing would be queued.
    if (!ManageDailyRewardsScript || !ManageDailyRewardsScript->CheckGetGift()) return;
    for (const Ref<Object>& panel : panelsOther)
        if (panel) panel->setActive(false);
    if (ActivationPanelsScript && panelDailyRewards)
        ActivationPanelsScript->AddPanel(*panelDailyRewards);
}

void ControllerDailyRewards::fields(FieldVisitor& v) {
    v.field("panelDailyRewards", panelDailyRewards);
    v.field("ManageDailyRewardsScript", ManageDailyRewardsScript);
    v.field("ActivationPanelsScript", ActivationPanelsScript);
    v.field("panelsOther", panelsOther);
}

}  // namespace rs
