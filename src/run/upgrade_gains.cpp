// The upgrades' gains, as the run shows them.
#include "run/upgrade_gains.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/field_printer.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "run/controller_platform.h"
#include "run/move_map.h"

namespace rs {

std::string UpgradeGains::describe(int pay, int stationPart, float brakingStep, int brakingLevel) {
    char buf[160];
    int n = 0;
    auto add = [&](const char* format, auto... values) {
        // snprintf returns the length it wanted to write, so after a cut n can pass the end of
        // buf; the check then drops later pieces instead of writing outside it.
        if (n >= 0 && n < static_cast<int>(sizeof buf))
            n +=
                std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), format, values...);
    };
    if (pay > 0) {
        add("+%d A STOP", pay);
        if (stationPart > 0) add(" (STATION +%d)", stationPart);
        add("%s", "\n");
    }
    add("BRAKING STEP %.3f s", static_cast<double>(brakingStep));
    float cut = MoveMap::brakingStepAt(0) - MoveMap::brakingStepAt(brakingLevel);
    // Half of the last printed digit: a cut of 0.0004 would read as "-0.000 s", so it is left out.
    if (cut > 0.0005f) add(" (UPGRADES -%.3f s)", static_cast<double>(cut));
    return buf;
}

void UpgradeGains::update() {
    Text* out = text.get();
    if (!out) return;
    // Looked up again on each update while the reference is empty.
    if (!platform_) platform_ = engine().scene().findComponent<ControllerPlatform>();
    if (!map_) map_ = engine().scene().findComponent<MoveMap>();
    ControllerPlatform* platform = platform_.get();
    MoveMap* map = map_.get();
    if (!map) return;
    // Without a platform, pay counts as 0, so describe leaves out the pay line and gives the
    // braking line alone.
    Shown from{platform ? platform->lastPay : 0, platform ? platform->lastStationPart : 0,
               map->time_Stop, map->brakingLevel};
    if (!sameBits(from, shownFrom_)) {
        shownFrom_ = from;
        shown_ = describe(from.pay, from.stationPart, from.brakingStep, from.brakingLevel);
    }
    if (shown_ != out->text) out->text = shown_;
}

// Only text is listed; update finds or rebuilds the other members itself.
void UpgradeGains::fields(FieldVisitor& v) {
    v.field("text", text);
}

}  // namespace rs
