// The daily reward: from player level 6 the first menu visit of each calendar day grants the
// next reward of a series of seven, shown on its own panel through the panel queue.
#pragma once

#include <string>
#include <vector>

#include "core/manage_player_levels.h"
#include "core/reward_records.h"
#include "platform/component.h"
#include "platform/date_time.h"

namespace rs {

class ActivationPanels;
class ControllerMoney;
class Image;
class SettingsStore;
class Text;

// The stored key of a date's gift: day, month and year joined by dots ("5.3.2020").
std::string dailyGiftKey(const DateTime& date);
// The key older versions of the game wrote: the same numbers run together ("532020"), which two
// dates of a year can share (1 November and 11 January both give "1112026").
std::string legacyDailyGiftKey(const DateTime& date);
// No other date of the same year runs together to the same legacy key.
bool legacyKeyIsOwn(const DateTime& date);
// The gift of `date` has been collected: under its key, or under a legacy key that only it
// could have written.
bool giftCollected(SettingsStore& store, const DateTime& date);

class ManageDailyRewards : public ComponentOf<ManageDailyRewards> {
public:
    static constexpr std::string_view kTypeName = "ManageDailyRewards";
    static constexpr std::string_view kGotGift = "GOT GIFT";
    using Rewards = DailyRewardEntry;

    std::vector<Rewards> rewards;  // the series, day 1 first
    Ref<Image> image;
    Ref<Text> numDayText;
    Ref<Text> descriptionText;
    Ref<Text> coinsText;  // "+100"
    Ref<ControllerMoney> ControllerMoneyScript;

    // Once, when the panel is first shown: grants today's reward.
    void awake() override;
    // A reward is due today.
    bool CheckGetGift();
    void SettingCell(const std::string& name, const std::string& description,
                     const Rewards& picture, int coins);

    void fields(FieldVisitor& v) override;

private:
    // The series position of today's reward, stored.
    int advanceSeries(const DateTime& yesterday);
};

// Queues the daily panel when a reward is due.
class ControllerDailyRewards : public ComponentOf<ControllerDailyRewards> {
public:
    static constexpr std::string_view kTypeName = "ControllerDailyRewards";

    Ref<Object> panelDailyRewards;
    Ref<ManageDailyRewards> ManageDailyRewardsScript;
    Ref<ActivationPanels> ActivationPanelsScript;
    std::vector<Ref<Object>> panelsOther;  // hidden when a reward is due

    void awake() override;
    void fields(FieldVisitor& v) override;
};

class ButtonOkDailyReward : public RewardPanelOk {
public:
    using ComponentBase = RewardPanelOk;
    static constexpr std::string_view kTypeName = "ButtonOkDailyReward";
    std::string_view typeName() const override { return kTypeName; }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<ButtonOkDailyReward>(*this);
    }
};

}  // namespace rs
