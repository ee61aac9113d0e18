// The floor of a run frame: the least that a frame of the run's size has to do, written for the
// purpose without any of the engine's generality. 420 transforms in a tree, 62 behaviours called
// through virtual functions, 31 box colliders of which 22 ride the scrolling map, and at every
// fixed step all their pairs tested, with enter and leave told to both sides. A run frame is
// reported as a ratio to it, both measured in the same run, so that the figure holds on any
// machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "run_rig.h"

namespace rs::bench {
namespace {

constexpr int kTransforms = 420;
constexpr int kBehaviours = 62;
constexpr int kColliders = 31;
constexpr int kRidingColliders = 22;
constexpr double kFixedStep = 0.02;

struct Node {
    int parent = -1;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

struct Box {
    int node = 0;
    Vec3 half{0.5f, 0.5f, 0.5f};
    Vec3 lo, hi;
};

class FloorScene;

class Behaviour {
public:
    virtual ~Behaviour() = default;
    virtual void update(FloorScene&, float) {}
    virtual void fixedUpdate(FloorScene&) {}
    virtual void touched(int, bool) {}
    bool fixed = false;
};

class FloorScene {
public:
    FloorScene();
    void frame(double dt);
    std::vector<Node> nodes;
    std::vector<Box> boxes;
    std::vector<int> owner;  // the behaviour told of each collider's contacts
    std::vector<std::unique_ptr<Behaviour>> behaviours;
    int mapRoot = 0, train = 0;
    long long contacts = 0;

private:
    Vec3 worldPoint(int node, Vec3 local) const;
    void fixedStep();
    double accumulator_ = 0;
    std::vector<std::uint8_t> touching_;  // one flag a pair, the upper triangle
};

// The map scrolls by the train's speed; the train brakes by steps and starts again.
class MoveMap : public Behaviour {
public:
    void update(FloorScene& s, float dt) override {
        s.nodes[static_cast<std::size_t>(s.mapRoot)].position.z -= speed * dt;
    }
    float speed = 12;
};

class Braking : public Behaviour {
public:
    explicit Braking(MoveMap& map) : map_(map) { fixed = true; }
    void fixedUpdate(FloorScene&) override {
        if (++steps_ % 11 == 0) map_.speed = map_.speed > 1 ? map_.speed - 1 : 15;
    }
    void touched(int, bool entering) override { score_ += entering; }

private:
    MoveMap& map_;
    int steps_ = 0, score_ = 0;
};

// Clouds, lanterns, wheels: each moves its own transform a little.
class Drift : public Behaviour {
public:
    explicit Drift(int node) : node_(node) {}
    void update(FloorScene& s, float dt) override {
        Node& n = s.nodes[static_cast<std::size_t>(node_)];
        n.position.x += 0.1f * dt;
        if (n.position.x > 50) n.position.x = -50;
    }
    void touched(int, bool entering) override { seen_ += entering ? 1 : -1; }

private:
    int node_;
    int seen_ = 0;
};

FloorScene::FloorScene() {
    nodes.resize(kTransforms);
    mapRoot = 0;
    train = 1;
    nodes[1].position = {0, 0.7f, 0};
    // The map: 22 platform and track pieces along z, each with children of its own; the rest
    // of the tree hangs from the train and from a scenery root.
    int next = 2;
    std::vector<int> riders;
    for (int i = 0; i < kRidingColliders; ++i) {
        int piece = next++;
        nodes[static_cast<std::size_t>(piece)].parent = mapRoot;
        nodes[static_cast<std::size_t>(piece)].position = {static_cast<float>(i % 2) * 0.3f, 0,
                                                           static_cast<float>(i) * 9.0f};
        riders.push_back(piece);
    }
    std::vector<int> trainParts;
    for (int i = 0; i < kColliders - kRidingColliders; ++i) {
        int part = next++;
        nodes[static_cast<std::size_t>(part)].parent = train;
        nodes[static_cast<std::size_t>(part)].position = {0, 0, -static_cast<float>(i) * 2.5f};
        trainParts.push_back(part);
    }
    for (int parentOf = 2; next < kTransforms; ++next, ++parentOf) {
        nodes[static_cast<std::size_t>(next)].parent = parentOf % next;
        nodes[static_cast<std::size_t>(next)].position = {0.2f, 0.1f, 0.3f};
        nodes[static_cast<std::size_t>(next)].rotation = Quat::yaw(static_cast<float>(next % 7));
    }
    for (int node : riders) boxes.push_back({node, {1.5f, 0.5f, 2.0f}, {}, {}});
    for (int node : trainParts) boxes.push_back({node, {0.6f, 0.6f, 1.1f}, {}, {}});
    touching_.assign(static_cast<std::size_t>(kColliders * kColliders), 0);

    auto map = std::make_unique<MoveMap>();
    MoveMap& mapRef = *map;
    behaviours.push_back(std::move(map));
    behaviours.push_back(std::make_unique<Braking>(mapRef));
    while (behaviours.size() < kBehaviours)
        behaviours.push_back(
            std::make_unique<Drift>(kTransforms - 1 - static_cast<int>(behaviours.size())));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        owner.push_back(static_cast<int>(i % behaviours.size()));
}

Vec3 FloorScene::worldPoint(int node, Vec3 p) const {
    for (int at = node; at >= 0; at = nodes[static_cast<std::size_t>(at)].parent) {
        const Node& n = nodes[static_cast<std::size_t>(at)];
        p = n.rotation.rotate({p.x * n.scale.x, p.y * n.scale.y, p.z * n.scale.z}) + n.position;
    }
    return p;
}

void FloorScene::fixedStep() {
    for (auto& b : behaviours)
        if (b->fixed) b->fixedUpdate(*this);
    // The world box of each collider: its centre carried to the root, its size as it stands (no
    // turn or scale on the way, as in the run).
    for (Box& b : boxes) {
        Vec3 centre = worldPoint(b.node, {});
        b.lo = centre - b.half;
        b.hi = centre + b.half;
    }
    for (int i = 0; i < kColliders; ++i)
        for (int j = i + 1; j < kColliders; ++j) {
            const Box& a = boxes[static_cast<std::size_t>(i)];
            const Box& b = boxes[static_cast<std::size_t>(j)];
            bool overlap = a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y &&
                           b.lo.y <= a.hi.y && a.lo.z <= b.hi.z && b.lo.z <= a.hi.z;
            std::uint8_t& was = touching_[static_cast<std::size_t>(i * kColliders + j)];
            if (overlap == (was != 0)) continue;
            was = overlap;
            ++contacts;
            behaviours[static_cast<std::size_t>(owner[static_cast<std::size_t>(i)])]->touched(
                j, overlap);
            behaviours[static_cast<std::size_t>(owner[static_cast<std::size_t>(j)])]->touched(
                i, overlap);
        }
}

void FloorScene::frame(double dt) {
    accumulator_ += dt;
    while (accumulator_ >= kFixedStep - 1e-9) {
        accumulator_ -= kFixedStep;
        fixedStep();
    }
    for (auto& b : behaviours) b->update(*this, static_cast<float>(dt));
    // The map wraps around so that pieces keep passing the train.
    float& z = nodes[static_cast<std::size_t>(mapRoot)].position.z;
    if (z < -200) z += 200;
}

void BM_FloorFrame(benchmark::State& state) {
    FloorScene scene;
    for (auto _ : state) {
        scene.frame(kFrame);
        benchmark::DoNotOptimize(scene.nodes.data());
    }
    state.counters["contacts"] = static_cast<double>(scene.contacts);
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMicrosecond)->Iterations(30'000);

// The run frame beside the floor in the same process, in alternating blocks so that both see the
// same state of a shared machine; the medians of their blocks give the ratio (processor time, and
// the clock's time as well).
void BM_RunFrameToFloor(benchmark::State& state) {
    AutoplayedRun run;
    run.warmUp();
    FloorScene floor;
    constexpr int kBlock = 500;
    std::vector<double> runTimes, floorTimes, runWall, floorWall;
    auto block = [&](auto&& frame, std::vector<double>& wall) {
        auto start = std::chrono::steady_clock::now();
        double cpu = threadMicroseconds();
        for (int i = 0; i < kBlock; ++i) frame();
        cpu = threadMicroseconds() - cpu;
        wall.push_back(microsecondsSince(start) / kBlock);
        return cpu / kBlock;
    };
    for (auto _ : state) {
        runTimes.push_back(block([&] { run.frame(); }, runWall));
        floorTimes.push_back(block(
            [&] {
                floor.frame(kFrame);
                benchmark::DoNotOptimize(floor.nodes.data());
            },
            floorWall));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double r = median(runTimes), f = median(floorTimes);
    state.counters["run_cpu_us"] = r;
    state.counters["floor_cpu_us"] = f;
    state.counters["ratio"] = r / f;
    state.counters["wall_ratio"] = median(runWall) / median(floorWall);
}
BENCHMARK(BM_RunFrameToFloor)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
}  // namespace rs::bench
