// One fixed step of trigger detection at a run's size (31 colliders, 22 of them riding the
// scrolling map), beside the least such a step can do: every pair of boxes tested afresh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/trigger_contacts.h"
#include "platform/world_box_cache.h"

namespace rs::bench {
namespace {

// The train standing still (its cars and check points), and the map running under it: platform
// zones and markers that the train passes through, over and over.
struct TriggerScene {
    static constexpr int kStill = 9, kRiding = 22;
    static constexpr float kSpacing = 15, kLength = kSpacing * kRiding;

    TriggerScene() : engine({&store, nullptr, &log}) {
        engine.registerScene("Bench", [this](Engine&, Scene& s) { build(s); });
        engine.loadSceneNow("Bench");
    }
    void build(Scene& s) {
        for (int i = 0; i < kStill; ++i) {
            Object& o = s.create("Train Part");
            bool checkPoint = i % 3 == 2;
            o.transform().setLocalPosition({0, 1, -4.0f * static_cast<float>(i)});
            auto& box = o.addComponent<BoxCollider>();
            box.setSize(checkPoint ? Vec3{1, 1, 0.2f} : Vec3{2, 2, 3.5f});
            box.setTrigger(checkPoint);
            boxes.push_back(&box);
        }
        map = &s.create("Map");
        for (int i = 0; i < kRiding; ++i) {
            Object& o = s.create("Map Part", map);
            bool zone = i % 3 == 0;
            o.transform().setLocalPosition(
                {i % 2 ? 3.0f : 0.0f, 0, 20 + kSpacing * static_cast<float>(i)});
            auto& box = o.addComponent<BoxCollider>();
            box.setSize(zone ? Vec3{6, 3, 12} : Vec3{1, 1, 2});
            box.setTrigger(zone || i % 3 == 1);
            boxes.push_back(&box);
            riding.push_back(&box);
        }
    }
    // The map moves on by a step's distance, and starts over once it has passed.
    void scroll() {
        z -= 0.3f;
        if (z < -kLength - 40) z = 0;
        map->transform().setLocalPosition({0, 0, z});
    }

    MemoryStore store;
    Log log;
    Engine engine;
    Object* map = nullptr;
    std::vector<BoxCollider*> boxes, riding;
    float z = 0;
};

void BM_TriggerStep(benchmark::State& state) {
    TriggerScene scene;
    TriggerContacts contacts;
    std::vector<BoxCollider*> came = scene.boxes;
    contacts.follow(came);
    std::vector<Object*> changed{scene.map};
    long long told = 0;
    for (auto _ : state) {
        scene.scroll();
        contacts.noteChanged(changed, scene.engine.scene().version());
        contacts.step();
        told += static_cast<long long>(contacts.entering().size() + contacts.leaving().size());
    }
    state.counters["told_per_step"] =
        static_cast<double>(told) / static_cast<double>(std::max<long long>(1, state.iterations()));
}
// A fixed number of steps, so that instruction counts divide into a count per step.
constexpr int kSteps = 20'000;
BENCHMARK(BM_TriggerStep)->Iterations(kSteps);

// The floor: the riding boxes placed afresh (by the same cache), every pair with a trigger
// tested, and the pairs compared with the last step's to find those that began and ended.
void BM_TriggerStepAllPairs(benchmark::State& state) {
    TriggerScene scene;
    const std::size_t count = scene.boxes.size();
    std::vector<WorldBoxCache> caches(count);
    std::vector<WorldBox> world(count);
    for (std::size_t i = 0; i < count; ++i) world[i] = caches[i].update(*scene.boxes[i]);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs, before;
    long long told = 0;
    for (auto _ : state) {
        scene.scroll();
        for (std::size_t i = TriggerScene::kStill; i < count; ++i)
            world[i] = caches[i].update(*scene.boxes[i]);
        before.swap(pairs);
        pairs.clear();
        for (std::uint32_t a = 0; a < count; ++a)
            for (std::uint32_t b = a + 1; b < count; ++b) {
                if (!scene.boxes[a]->isTrigger() && !scene.boxes[b]->isTrigger()) continue;
                const WorldBox &p = world[a], &q = world[b];
                if (p.aabbMax.z < q.aabbMin.z || q.aabbMax.z < p.aabbMin.z ||
                    p.aabbMax.x < q.aabbMin.x || q.aabbMax.x < p.aabbMin.x ||
                    p.aabbMax.y < q.aabbMin.y || q.aabbMax.y < p.aabbMin.y || !overlaps(p, q))
                    continue;
                pairs.emplace_back(a, b);
            }
        // Both lists are in order: one merge finds what began and what ended.
        std::size_t i = 0, j = 0;
        while (i < before.size() || j < pairs.size()) {
            if (j == pairs.size() || (i < before.size() && before[i] < pairs[j])) {
                ++told;
                ++i;
            } else if (i == before.size() || pairs[j] < before[i]) {
                ++told;
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["told_per_step"] =
        static_cast<double>(told) / static_cast<double>(std::max<long long>(1, state.iterations()));
}
BENCHMARK(BM_TriggerStepAllPairs)->Iterations(kSteps);

}  // namespace
}  // namespace rs::bench
