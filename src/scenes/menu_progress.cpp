// The menu's level display, reward panels and upgrade buttons, tuned from progression_data.
#include "scenes/menu_progress.h"

#include <string>

#include "core/activation_panels.h"
#include "core/buttons_level_upgrades.h"
#include "core/daily_rewards.h"
#include "core/experience_controller.h"
#include "core/manage_player_levels.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "run/controller_money.h"
#include "scenes/progression_data.h"
#include "scenes/scene_kit.h"
#include "scenes/sound_templates.h"
#include "ui/panel_pop_in.h"

namespace rs {

namespace {

using namespace kit;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kShade{0.05f, 0.06f, 0.1f, 0.6f};
constexpr Color kCard{0.1f, 0.13f, 0.22f, 0.97f};
constexpr Color kOk{0.3f, 0.75f, 0.35f, 1};
constexpr Color kBar{0.08f, 0.1f, 0.16f, 0.8f};
constexpr Color kUpgrade{0.2f, 0.45f, 0.8f, 1};
constexpr Color kStepOpen{1, 1, 1, 0.25f};
constexpr Color kComplete{0.16f, 0.36f, 0.3f, 1};
constexpr Color kNextStep{1.0f, 0.93f, 0.62f, 1};
constexpr Color kIcon{0.55f, 0.85f, 1.0f, 1};

// A rectangle spanning the share `from`..`to` of its parent, with no offsets: the press feedback
// of a button moves such children without resizing them.
Object& share(Object& parent, std::string name, Vec2 from, Vec2 to) {
    Object& o = parent.createChild(std::move(name));
    auto& rect = o.addComponent<RectTransform>();
    rect.anchorMin = from;
    rect.anchorMax = to;
    // Zero offsets pin the edges to the anchors: from 0.04 to 0.6 in a parent 1000 wide, the child
    // runs from 40 to 600.
    rect.offsetMin = rect.offsetMax = {0, 0};
    return o;
}

// Expects an object that already has its rectangle, such as one from share(). The alignment is
// left alone; callers set it through the returned reference.
Text& label(Object& o, std::string content, float size, Color color = palette::kWhite) {
    auto& t = o.addComponent<Text>();
    t.text = std::move(content);
    t.fontSize = size;
    t.color = color;
    return t;
}

Object& iconTemplate(Engine& engine) {
    const std::string name = "Experience Icon";
    // Templates belong to the engine, not to the scene, so building the menu again finds this one
    // and must not add a second under the same name.
    if (Object* existing = engine.templates().get(name)) return *existing;
    Object& icon = engine.templates().add(name);
    icon.addComponent<RectTransform>().place({0, 0}, {0, 0}, {64, 64});
    auto& img = icon.addComponent<Image>();
    img.sprite = "circle";
    img.color = kIcon;
    img.raycastTarget = false;
    // Springs up from nothing as it sets off.
    icon.addComponent<PanelPopIn>().duration = 0.3f;
    return icon;
}

// A strip across the screen under the coins: "LEVEL", the player's level in a circle, the bar
// and "points/needed".
ExperienceController& levelDisplay(Engine& engine, Object& ui) {
    // The parts are placed by their centres along a strip 1020 wide: caption 20 to 230, badge 240
    // to 340, bar about 360 to 704, points 715 to 1005. The gaps are about 10 to 20 units, so
    // widening one part means moving its neighbours.
    Object& display =
        noTaps(image(ui, "Level Display", {0.5f, 1}, {0, -215}, {1020, 110}, kBar, "round"));
    noTaps(text(display, "Text Level Caption", "LEVEL", {0, 0.5f}, {125, 0}, {210, 100},
                kSmallestText, palette::kWhite, TextAlign::MiddleLeft));
    Object& badge = noTaps(
        image(display, "Level Badge", {0, 0.5f}, {290, 0}, {100, 100}, palette::kGold, "circle"));
    Object& level =
        text(badge, "Text Level Player", "0", kCentre, {0, 0}, {100, 100}, 56, palette::kInk);
    Object& bar =
        noTaps(image(display, "Line Level", {0, 0.5f}, {532, 0}, {345, 28}, kBar, "round"));
    auto& scrollbar = bar.addComponent<Scrollbar>();
    Object& points = text(display, "Text Experience", "0/80", {1, 0.5f}, {-160, 0}, {290, 100},
                          kSmallestText, palette::kWhite, TextAlign::MiddleRight);

    // The icons spring up around the middle of the screen, where the train waits.
    Object& controllerObject = panel(ui, "Experience Controller", kCentre, {0, 0}, {10, 10});
    auto& controller = controllerObject.addComponent<ExperienceController>();
    controller.text_level_player = level.getComponent<Text>();
    controller.text_experience_max_player = points.getComponent<Text>();
    controller.line_level = scrollbar;
    controller.rewardPrefab = iconTemplate(engine);
    // Both destination fields come from the level badge, so the badge has to be built and placed
    // before this.
    controller.destination = placeOf(badge);
    controller.destinationTarget = badge;
    controller.parent = ui;
    controller.Sound = oneShotSoundTemplate(engine, ClipId::Coin);
    controller.ExperienceGetLevel = progression::experienceGetLevel();
    return controller;
}

// A reward panel: a shade over the whole menu that takes every tap, and a card that pops in.
struct RewardPanel {
    Object& root;
    Object& card;
};

// Builds what the two reward panels have in common. The caller fills the card below the title and
// hangs its own components on the root or elsewhere.
RewardPanel rewardPanel(Object& ui, const std::string& name, const std::string& title) {
    Object& root = ui.createChild(name);
    root.addComponent<RectTransform>().stretch();
    root.addComponent<Image>().color = kShade;
    Object& card = image(root, "Card", kCentre, {0, 100}, {860, 900}, kCard, "panel");
    card.addComponent<PanelPopIn>();
    text(card, "Text Title", title, {0.5f, 1}, {0, -100}, {780, 110}, 76, palette::kGold);
    // Starts hidden; the callers go on adding to the card while the root is inactive.
    root.setActive(false);
    return {root, card};
}

// Wires the fields that both kinds of OK button share, so a type used as Ok must have all the
// members set here. The button is returned so that the caller can add what only its own kind
// needs, as newLevelPanel does with ManagePlayerLevelsScript.
template <class Ok>
Ok& okButton(Engine& engine, Object& card, const std::string& name, const std::string& panel,
             Object& play, ActivationPanels& queue) {
    Object& b = button(card, name, "OK", {0.5f, 0}, {0, 120}, {420, 150}, kOk, 70);
    auto& ok = b.addComponent<Ok>();
    ok.SoundObj = pressSound(engine);
    ok.DefaultSprite = ok.InputSprite = "round";
    // Callers pass the name of the panel's root object itself, so the two cannot drift apart when
    // a panel is renamed.
    ok.namePanel = panel;
    ok.ButtonPlay = play;
    ok.ActivationPanelsScript = queue;
    return ok;
}

void dailyPanel(Engine& engine, Scene& scene, const MenuParts& parts, ActivationPanels& queue,
                ControllerMoney* money) {
    RewardPanel p = rewardPanel(parts.ui, "Panel Daily Reward", "Daily reward");
    auto& manage = p.root.addComponent<ManageDailyRewards>();
    // Copies the rewards into the component. The begin and the end come from two separate calls,
    // so dailyRewards() has to return a reference to one lasting list; returned by value, the
    // iterators would belong to two different temporaries.
    manage.rewards.assign(progression::dailyRewards().begin(), progression::dailyRewards().end());
    manage.numDayText =
        text(p.card, "Text Day", "", {0.5f, 1}, {0, -210}, {780, 90}, 60, palette::kWhite)
            .getComponent<Text>();
    manage.image =
        image(p.card, "Image Reward", kCentre, {0, 90}, {220, 220}, palette::kGold, "circle")
            .getComponent<Image>();
    manage.image->raycastTarget = false;
    manage.coinsText =
        text(p.card, "Text Coins", "", kCentre, {0, -65}, {780, 90}, 64, palette::kGold)
            .getComponent<Text>();
    // Measured from the card's centre, the coins end at -110, this text fills -110 to -250 and the
    // OK button begins at -255. A taller description would run into the button.
    manage.descriptionText = text(p.card, "Text Daily Description", "", kCentre, {0, -180},
                                  {780, 140}, kSmallestText, palette::kWhite)
                                 .getComponent<Text>();
    manage.ControllerMoneyScript = money;
    okButton<ButtonOkDailyReward>(engine, p.card, "Button Ok (Daily Reward)", p.root.name,
                                  parts.play, queue);

    // Stands on an object of its own, so it is not switched off together with the panel's root,
    // which is where ManageDailyRewards sits.
    auto& controller =
        scene.create("Controller Daily Rewards").addComponent<ControllerDailyRewards>();
    controller.panelDailyRewards = p.root;
    controller.ManageDailyRewardsScript = manage;
    controller.ActivationPanelsScript = queue;
    controller.panelsOther = {parts.settings, parts.upgrades};
}

// Unlike the daily panel, the component that manages this one stands outside it, on its own scene
// object, and holds references to the panel's picture and text. It has to exist before the OK
// button is finished, because that button points back to it.
ManagePlayerLevels& newLevelPanel(Engine& engine, Scene& scene, const MenuParts& parts,
                                  ActivationPanels& queue, ControllerMoney* money) {
    RewardPanel p = rewardPanel(parts.ui, "Panel New Level", "New level!");
    auto& levels = scene.create("Manage Player Levels").addComponent<ManagePlayerLevels>();
    levels.cells = progression::levelRewards();
    levels.MaxLevel = progression::kMaxLevel;
    levels.panelNewLevel = p.root;
    levels.buttonPlay = parts.play;
    Object& gift =
        image(p.card, "Image Gift", kCentre, {0, 110}, {240, 240}, palette::kGold, "circle");
    gift.getComponent<Image>()->raycastTarget = false;
    levels.GIFTImage = gift.getComponent<Image>();
    // There is no coins line on this card, so the description takes the whole space from the
    // picture's foot at -10 down to -230, just above the OK button at -255.
    levels.DescriptionText = text(p.card, "Text Level Description", "", kCentre, {0, -120},
                                  {780, 220}, kSmallestText, palette::kWhite)
                                 .getComponent<Text>();
    levels.SoundNewLevel = oneShotSoundTemplate(engine, ClipId::LevelUp);
    levels.ControllerMoneyScript = money;
    levels.ActivationPanelsScript = queue;
    auto& ok = okButton<ButtonOkNewLevel>(engine, p.card, "Button Ok (New Level)", p.root.name,
                                          parts.play, queue);
    ok.ManagePlayerLevelsScript = levels;
    return levels;
}

// One track of upgrades as the panel shows it: its name and the price of the next step, what the
// level gives, what the next step adds, and the five steps.
struct TrackLayout {
    Object& root;
    Text& price;
    Text& now;
    Text& next;
    // In order of purchase: index 0 is the object "Level 1". The upgrade button takes the list
    // over as it is.
    std::vector<Ref<Image>> steps;
};

// Lays out both the live button and its completed card, so the two match exactly when they stand
// in the same place. Everything inside is a share of the root and scales with it. Price, present
// level and next step start empty, for the caller or the upgrade component to fill.
TrackLayout trackLayout(Object& place, const std::string& name, const std::string& caption,
                        Vec2 from, Vec2 to, Color color) {
    Object& b = share(place, name, from, to);
    b.addComponent<Image>().color = color;
    b.getComponent<Image>()->sprite = "round";
    // Returns the Text it was given, so that it can wrap a label() call and still yield the
    // reference to keep.
    auto left = [](Text& t) -> Text& {
        t.alignment = TextAlign::MiddleLeft;
        return t;
    };
    left(label(share(b, "Text Name", {0.04f, 0.82f}, {0.6f, 0.98f}), caption, 58));
    Text& price =
        label(share(b, "Text Price", {0.6f, 0.8f}, {0.96f, 0.98f}), "", 64, palette::kGold);
    price.alignment = TextAlign::MiddleRight;
    Text& now = left(
        label(share(b, "Level Description", {0.04f, 0.56f}, {0.96f, 0.8f}), "", kSmallestText));
    Text& next = left(label(share(b, "Description", {0.04f, 0.18f}, {0.96f, 0.56f}), "",
                            kSmallestText, kNextStep));
    TrackLayout track{b, price, now, next, {}};
    for (int i = 0; i < progression::kUpgradeSteps; ++i) {
        // Each mark is 0.1 wide with a gap of 0.015. With five steps the last one runs from 0.5 to
        // 0.6; at 0.15 their tops stay below the next step's text, which starts at 0.18.
        float x = 0.04f + 0.115f * static_cast<float>(i);
        Object& step = share(b, "Level " + std::to_string(i + 1), {x, 0.03f}, {x + 0.1f, 0.15f});
        auto& img = step.addComponent<Image>();
        img.color = kStepOpen;
        img.sprite = "round";
        // The marks lie on top of the button and must not take the taps meant for it.
        img.raycastTarget = false;
        track.steps.emplace_back(img);
    }
    return track;
}

// In the button's place once its five steps are bought: the track with every step done.
TrackLayout completeCard(Object& place, const std::string& name, const std::string& caption,
                         Vec2 from, Vec2 to) {
    TrackLayout card = trackLayout(place, name + " Complete", caption, from, to, kComplete);
    // The card only informs, so its background takes no taps, unlike that of the live button.
    card.root.getComponent<Image>()->raycastTarget = false;
    card.price.text = "COMPLETE";
    // The price's box is only 0.36 of the card's width, so the word is set smaller than a price
    // would be.
    card.price.fontSize = kSmallestText;
    // The line for the next step carries the summary instead. The line for the present level stays
    // empty here and is handed to the upgrade component as CompleteDescription.
    card.next.text = "All " + std::to_string(progression::kUpgradeSteps) + " steps bought";
    for (const Ref<Image>& step : card.steps) {
        step->sprite = "check";
        step->color = palette::kGold;
    }
    card.root.setActive(false);
    return card;
}

void upgradeButton(Engine& engine, Object& place, const std::string& name,
                   const std::string& caption, Vec2 from, Vec2 to, ControllerMoney* money) {
    // Created before the button, so the button is the later sibling and lies over the card where
    // they share the same place. The card's root gets the suffix " Complete", which leaves the
    // plain name to the button alone.
    TrackLayout card = completeCard(place, name, caption, from, to);
    TrackLayout track = trackLayout(place, name, caption, from, to, kUpgrade);
    auto& upgrade = track.root.addComponent<ButtonsLevelUpgrades>();
    upgrade.DefaultSprite = upgrade.InputSprite = "round";
    upgrade.NewLevel = "check";
    upgrade.NewLevelColor = palette::kGold;
    upgrade.prices.assign(progression::kUpgradePrices.begin(), progression::kUpgradePrices.end());
    upgrade.Sound = kit::pressSound(engine);
    upgrade.ControllerMoneyScript = money;
    upgrade.imagesLevel = track.steps;
    upgrade.textPrice = track.price;
    // Mind the crossing names: Description is the text about the next step, LevelDescription the
    // one about the level already reached.
    upgrade.Description = track.next;
    upgrade.LevelDescription = track.now;
    upgrade.CompleteCard = card.root;
    upgrade.CompleteDescription = card.now;
    // The texts are chosen by the button's exact name, and any other name gets the locomotive's.
    // Renaming the station button in upgradeButtons() without changing this line would make it
    // describe locomotive upgrades.
    if (name == "Button Buy Station")
        upgrade.describe = [](int level, const ControllerLW*) {
            // The station's texts depend on the level alone, so the lambda drops the ControllerLW
            // that describe also passes; locomotiveUpgrade is assigned directly.
            return progression::stationUpgrade(level);
        };
    else
        upgrade.describe = progression::locomotiveUpgrade;
}

void upgradeButtons(Engine& engine, const MenuParts& parts, ControllerMoney* money) {
    Object* place = parts.upgrades.findChild("Upgrade Buttons");
    // Without an "Upgrade Buttons" object in the upgrades panel no track is built, and the rest of
    // the menu's progress is set up all the same.
    if (!place) return;
    // Shares count from the bottom, so the station takes the upper half and the locomotive the
    // lower one, with 0.02 of the height left between them.
    upgradeButton(engine, *place, "Button Buy Station", "Station", {0, 0.51f}, {1, 1}, money);
    upgradeButton(engine, *place, "Button Buy Train", "Locomotive", {0, 0}, {1, 0.49f}, money);
}

}  // namespace

void addMenuProgress(Engine& engine, Scene& scene, const MenuParts& parts) {
    Object* wallet = scene.findAny("Controller Money");
    // The wallet has to be in the scene before this runs. If it is missing, a null pointer goes on
    // to the upgrade buttons and both reward panels, which store it as it is.
    ControllerMoney* money = wallet ? wallet->getComponent<ControllerMoney>() : nullptr;
    // One queue serves both reward panels: their managing components and their OK buttons all
    // refer to it, so it is created ahead of them.
    auto& queue = scene.create("Activation Panels").addComponent<ActivationPanels>();
    levelDisplay(engine, parts.ui);
    upgradeButtons(engine, parts, money);
    // Over everything else. Queued in this order when both are due as the menu opens: today's
    // gift, then the level's reward.
    dailyPanel(engine, scene, parts, queue, money);
    newLevelPanel(engine, scene, parts, queue, money);
}

}  // namespace rs
