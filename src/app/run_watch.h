// What the demo player watches in a run: the map, the tap area, the train's check points and the
// stopping zones, found once and then followed by handle.
#pragma once

#include <vector>

#include "platform/ref.h"

namespace rs {

class ControllerPlatform;
class DorVorn;
class Engine;
class MoveMap;
class Object;
class Scene;

struct Approach {
    double toCentre = 0;  // how far the check points' midpoint is behind the next zone's centre
    bool found = false;
    Object* zone = nullptr;
};

class RunWatch {
public:
    // The run's first active map and tap area, as a search of the scene would find them.
    MoveMap* map(Engine& engine);
    DorVorn* tapArea(Engine& engine);
    // The nearest stopping zone ahead of the train's check points, but for `done`: a stop a little
    // short of its centre leaves the zone just ahead while the train pulls away.
    Approach nextZone(Engine& engine, const Object* done);

private:
    ControllerPlatform* platform(Engine& engine);
    const std::vector<Ref<Object>>& zones(Engine& engine);

    Ref<MoveMap> map_;
    Ref<DorVorn> tapArea_;
    Ref<ControllerPlatform> platform_;
    // The zones in scene order, listed again whenever objects came or went.
    std::vector<Ref<Object>> zones_;
    Ref<MoveMap> zonesMap_;  // the run they were listed in: a new run's map is another
    const Scene* zonesScene_ = nullptr;
    unsigned long long zonesVersion_ = 0;
};

}  // namespace rs
