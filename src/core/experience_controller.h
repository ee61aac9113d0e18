// Experience and the player level: the good stops of the last run spring up as icons in the
// menu, fly into the level display, and each arrival adds one point.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class ManagePlayerLevels;
class Scrollbar;
class SettingsStore;
class Text;

// The level, the points towards the next one and the points it needs, as stored, made safe to
// use: a damaged save (points below 0 or not below the need, a need below 1, a level below 0)
// reads as the nearest sound values.
struct PlayerProgress {
    int level = 0;
    int experience = 0;
    int maxExperience = 1;
};
PlayerProgress readProgress(SettingsStore& store, const std::vector<int>& table);

class ExperienceController : public ComponentOf<ExperienceController> {
public:
    static constexpr std::string_view kTypeName = "ExperienceController";

    Ref<Text> text_level_player;
    Ref<Text> text_experience_max_player;
    Ref<Scrollbar> line_level;
    Ref<Object> rewardPrefab;       // the icon's template
    Vec3 destination;               // where the icons fly: the level display's place
    Ref<Object> destinationTarget;  // when set, its place is the destination at each launch
    Ref<Object> parent;             // the icons are created under it
    Ref<Object> Sound;              // played as each icon arrives
    std::vector<int> ExperienceGetLevel;
    Ref<ManagePlayerLevels> ManagePlayerLevelsScript;

    void awake() override;
    // The run's points are not lost with the menu: those still in flight go back to the run's
    // counter, to fly again at the next visit.
    void destroyed() override;

    void plusExperience(int numExp) { animate(numExp); }
    void checkLevelUI();
    void animate(int amount);
    // One point, and a level-up when it completes the bar.
    void CheckLevel();
    int inFlight() const { return inFlight_; }

    void fields(FieldVisitor& v) override;

private:
    void arrive(Object& icon);
    int maxLevel() const;
    int neededAt(int level) const;

    int inFlight_ = 0;  // icons launched and not yet arrived
};

}  // namespace rs
