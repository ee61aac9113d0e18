// Experience icons, points and level-ups.
#include "core/experience_controller.h"

#include <algorithm>
#include <string>

#include "core/manage_player_levels.h"
#include "core/player_state.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/saturating.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "run/controller_score_top.h"

namespace rs {

namespace {

// Turns a run's points into flying icons and books a point in the store when its icon lands. awake
// takes points from ControllerScore_Top::Experience and hands them to animate; the tween's
// callback leads to arrive, which runs CheckLevel, redraws the display and then lets
// ManagePlayerLevels grant rewards. inFlight_ counts points taken from the counter but not yet
// stored, and destroyed puts them back. Progress is used as readProgress returns it: a need of at
// least 1, with experience below it.
constexpr int kNewSaveNeed = 80;  // what a new save needs for level 1
// Icons launched at one visit; any further points wait in the run's counter for the next.
constexpr int kMostIcons = 500;
constexpr float kSmallSpread = 250, kWideSpread = 500;
constexpr float kShortestFlight = 0.7f, kLongestFlight = 1.5f;

int tableNeed(const std::vector<int>& table, int level) {
    if (table.empty()) return kNewSaveNeed;
    // Levels past the table use its last entry: with 3 entries, level 7 reads index 2. The empty
    // table has to be ruled out first, since it has no valid index.
    auto index = static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(table.size()) - 1));
    return std::max(1, table[index]);
}

}  // namespace

PlayerProgress readProgress(SettingsStore& store, const std::vector<int>& table) {
    PlayerProgress p;
    // A level beyond the top is simply at the top: it rises no further and grants nothing.
    p.level = std::max(0, store.getInt(keys::kLevelPlayer));
    p.maxExperience = store.getInt(keys::kMaxExperience);
    // The need is settled before experience, whose upper bound depends on it: a stored 95 with a
    // need of 80 reads as 79.
    if (p.maxExperience < 1) p.maxExperience = tableNeed(table, p.level);
    p.experience = std::clamp(store.getInt(keys::kExperience), 0, p.maxExperience - 1);
    return p;
}

// Without the levels component the top is 0, so CheckLevel raises no level.
int ExperienceController::maxLevel() const {
    return ManagePlayerLevelsScript ? ManagePlayerLevelsScript->MaxLevel : 0;
}

int ExperienceController::neededAt(int level) const {
    if (level >= static_cast<int>(ExperienceGetLevel.size()))
        engine().log().warning("No experience entry for level " + std::to_string(level) +
                               "; the last one stands");
    return tableNeed(ExperienceGetLevel, level);
}

void ExperienceController::awake() {
    ManagePlayerLevelsScript = engine().scene().findComponent<ManagePlayerLevels>();
    if (text_level_player) checkLevelUI();
    int pending = std::max(0, ControllerScore_Top::Experience);
    int now = std::min(pending, kMostIcons);
    // The remainder is stored before the launch: 620 pending points send off 500 and leave 120.
    ControllerScore_Top::Experience = pending - now;
    animate(now);
}

void ExperienceController::destroyed() {
    if (inFlight_ <= 0) return;
    ControllerScore_Top::Experience = saturatingAdd(ControllerScore_Top::Experience, inFlight_);
    inFlight_ = 0;
}

void ExperienceController::checkLevelUI() {
    PlayerProgress p = readProgress(engine().store(), ExperienceGetLevel);
    if (text_level_player) text_level_player->text = std::to_string(p.level);
    if (text_experience_max_player)
        text_experience_max_player->text =
            std::to_string(p.experience) + "/" + std::to_string(p.maxExperience);
    // Filled share of the bar, 0.25 for 20/80; readProgress keeps the divisor at 1 or more.
    if (line_level)
        line_level->setSize(1.0f / static_cast<float>(p.maxExperience) *
                            static_cast<float>(p.experience));
}

void ExperienceController::animate(int amount) {
    if (amount < 1 || !rewardPrefab) return;
    if (destinationTarget) destination = placeOf(*destinationTarget);
    const float spread = amount <= 10 ? kSmallSpread : kWideSpread;
    const Vec3 here = placeOf(object());
    Random& random = engine().random();
    // The callback can run after this component or the icon is gone, so it holds both as Refs and
    // tests them before use.
    Ref<ExperienceController> self = this;
    for (int i = 0; i < amount; ++i) {
        Object& icon = engine().instantiate(*rewardPrefab, parent.get());
        float x = random.range(here.x - spread, here.x + spread);
        float y = random.range(here.y - spread, here.y + spread);
        setPlaceOf(icon, {x, y, here.z});
        double seconds = random.range(kShortestFlight, kLongestFlight);
        Ref<Object> flying = icon;
        ++inFlight_;
        engine().tweens().moveTo(icon, destination, seconds, Ease::Linear, [self, flying] {
            if (self && flying) self->arrive(*flying);
        });
    }
}

void ExperienceController::arrive(Object& icon) {
    icon.destroy();
    // Zero means no point is owed, as after destroyed has returned them; counting this arrival too
    // would pay it twice.
    if (inFlight_ <= 0) return;
    --inFlight_;
    playOneShot(engine(), Sound);
    // The point, the level it completes and that level's reward: one commit.
    StoreAction point(engine().store());
    // Must precede the reward check below, which reads the stored level that this call may raise.
    CheckLevel();
    checkLevelUI();
    if (ManagePlayerLevelsScript) ManagePlayerLevelsScript->CheckLevel();
}

void ExperienceController::CheckLevel() {
    SettingsStore& store = engine().store();
    const int top = maxLevel();
    PlayerProgress p = readProgress(store, ExperienceGetLevel);
    // Compares the raw stored values with the repaired ones. Experience is not rewritten here
    // because both paths below store it.
    if (p.level != store.getInt(keys::kLevelPlayer) ||
        p.maxExperience != store.getInt(keys::kMaxExperience) ||
        p.experience != store.getInt(keys::kExperience)) {
        engine().log().warning("Stored level and experience were out of range; set to level " +
                               std::to_string(p.level) + ", " + std::to_string(p.experience) + "/" +
                               std::to_string(p.maxExperience));
        store.setInt(keys::kLevelPlayer, p.level);
        store.setInt(keys::kMaxExperience, p.maxExperience);
    }
    // Experience stays below the need, so one point completes at most one level.
    int points = p.experience + 1;
    if (points < p.maxExperience) {
        store.setInt(keys::kExperience, points);
        return;
    }
    // At 79/80 the new point makes 80, so 0 is stored and the level rises by one with its need
    // taken from the table. At the top level the bar still restarts at 0, but level and need stay
    // put.
    store.setInt(keys::kExperience, points - p.maxExperience);
    if (p.level >= top) return;
    store.setInt(keys::kLevelPlayer, p.level + 1);
    store.setInt(keys::kMaxExperience, neededAt(p.level + 1));
    engine().log().info("Level UP");
    checkLevelUI();
}

void ExperienceController::fields(FieldVisitor& v) {
    v.field("text_level_player", text_level_player);
    v.field("text_experience_max_player", text_experience_max_player);
    v.field("line_level", line_level);
    v.field("rewardPrefab", rewardPrefab);
    v.field("destination", destination);
    v.field("destinationTarget", destinationTarget);
    v.field("parent", parent);
    v.field("Sound", Sound);
    v.field("ExperienceGetLevel", ExperienceGetLevel);
    v.field("ManagePlayerLevelsScript", ManagePlayerLevelsScript);
    v.field("inFlight", inFlight_);
}

}  // namespace rs
