// Designer-tuned values of the scenery: the day and night cycle, the clouds, the lanterns and the
// goods trains that pass behind the menu.
#pragma once

#include <span>
#include <string_view>

#include "platform/draw_list.h"
#include "platform/math.h"

namespace rs::scenery_tuning {

// ---- The cycle ------------------------------------------------------------------------------

// A whole day and night in 360 / 1.5 = 240 seconds: day for about 98 s from noon, dusk 36 s,
// night 69 s, dawn 36 s. The menu opens at noon.
inline constexpr float kDomeDegreesPerSecond = 1.5f;
inline constexpr float kSkyScrollPerSecond = 0.004f;  // texture widths
inline constexpr float kSunsetDawnRate = 0.5f;

// The sun shines from over the camera's right shoulder, as the world has always been lit.
inline constexpr Vec3 kSunDirection{0.4f, -1.0f, 0.3f};

// The sky's look through the cycle, at the zenith and at the horizon.
struct SkyLook {
    Color zenith, horizon;
};
inline constexpr SkyLook kDaySky{{0.36f, 0.62f, 0.92f, 1}, {0.70f, 0.85f, 0.97f, 1}};
inline constexpr SkyLook kDuskSky{{0.30f, 0.30f, 0.55f, 1}, {0.98f, 0.55f, 0.30f, 1}};
inline constexpr SkyLook kNightSky{{0.02f, 0.03f, 0.10f, 1}, {0.08f, 0.10f, 0.22f, 1}};

// ---- Lanterns -------------------------------------------------------------------------------

inline constexpr Color kLanternLight{1.0f, 0.82f, 0.5f, 1};
inline constexpr float kLanternRange = 7;
inline constexpr float kLanternHeight = 4.2f;  // from the ground to the lamp

// Beside the menu's line, behind the waiting train, so the lamps show over its roof.
inline constexpr Vec3 kMenuLanterns[] = {
    {-7, -3.65f, 13.5f}, {0.5f, -3.65f, 13.2f}, {8, -3.65f, 12.6f}};

// Lanterns of each map block: `dx` from the track (+ is right as the train sees it) and `z`
// within the block, clear of the scenery and of where a platform may stand.
struct LanternSpot {
    float dx, z;
};
struct BlockLanterns {
    std::string_view block;
    std::span<const LanternSpot> spots;
};
inline constexpr LanternSpot kMeadowLanterns[] = {{5.3f, -12}, {-5.3f, 3}};
inline constexpr LanternSpot kVillageLanterns[] = {{5.3f, 0}, {-5.3f, 6}};
inline constexpr LanternSpot kPondLanterns[] = {{5.3f, -2}, {-5.3f, 11}};
inline constexpr LanternSpot kFarmLanterns[] = {{-5.3f, 0}, {5.3f, -11}};
inline constexpr LanternSpot kWoodsLanterns[] = {{5.3f, 2}, {5.3f, -12}};
inline constexpr BlockLanterns kBlockLanterns[] = {
    {"Block Meadow", kMeadowLanterns}, {"Block Village", kVillageLanterns},
    {"Block Pond", kPondLanterns},     {"Block Farm", kFarmLanterns},
    {"Block Woods", kWoodsLanterns},
};

// ---- Clouds ---------------------------------------------------------------------------------

struct CloudTuning {
    Vec3 position;  // x is where the drift starts
    float minX, maxX;
    float speed;    // share of the way per second
    bool fromMaxX;  // starts at maxX, heading for minX
    Vec3 size;      // the middle puff; two smaller ones flank it
};
// Over the menu, around the title, far beyond the background trains.
inline constexpr CloudTuning kMenuClouds[] = {
    {{0, 17, 80}, -30, 24, 0.012f, false, {9, 2.2f, 5}},
    {{0, 21, 110}, -40, 30, 0.008f, true, {12, 2.6f, 6}},
    {{0, 13, 70}, -22, 26, 0.016f, true, {6, 1.6f, 4}},
    {{0, 24, 140}, -50, 40, 0.006f, false, {14, 3, 7}},
};
// Above the run's far end of the line, in the band of sky over the track.
inline constexpr CloudTuning kRunClouds[] = {
    {{0, 16, 150}, -50, 20, 0.010f, false, {12, 2.4f, 6}},
    {{0, 19, 190}, -60, 35, 0.007f, true, {16, 3, 8}},
    {{0, 14, 130}, -40, 15, 0.013f, true, {8, 1.8f, 5}},
};
inline constexpr Color kCloudWhite{0.97f, 0.97f, 1.0f, 1};

// ---- The menu's goods trains ----------------------------------------------------------------

// The far line, behind the player's train: the train's middle (its first wagon) stands here at
// its stop, in the middle of the view. The pivot is made at the fixed start point, turned 85
// degrees; the cars are placed out to the side of it so that they run on this line.
inline constexpr Vec3 kFarLineStop{0, -3.5f, 26};
// The cars stand this far behind the pivot along the train, so the train is made out of sight.
inline constexpr float kCarsBehind = -10;
// The locomotive, then the two wagons behind it: room for the longest models to couple.
inline constexpr float kCarOffsets[] = {0, -4.65f, -8.9f};
// From the stop along the line: where the train heads at night, and the removal volume, which
// stands beyond the edge of the view.
inline constexpr float kToNightTarget = 90;
inline constexpr float kToRemoval = 36;
inline constexpr float kGlide = 0.5f;  // the glide factor by day, and the night's first speed

// ---- Sliding panels -------------------------------------------------------------------------

// The menu's title rises into place as the menu opens (canvas units, and units a frame).
inline constexpr float kTitleBelow = 300;
inline constexpr float kTitleStep = 5;
// The run's closing card rises from out of sight below the screen over the fade as a lost run is
// left: in place in 26 frames, well within the fade's second even at 30 frames a second.
inline constexpr float kRunOverBelow = 1300;
inline constexpr float kRunOverStep = 50;

}  // namespace rs::scenery_tuning
