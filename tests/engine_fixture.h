// A bare engine on a memory store with a log capture, for tests of the engine and components.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace rs::testing {

class EngineFixture {
public:
    EngineFixture() : engine({&store, nullptr, &log}), capture(log) {}

    // Registers a scene from a lambda and loads it now.
    void loadScene(const std::string& name, Engine::SceneBuilder builder) {
        engine.registerScene(name, std::move(builder));
        engine.loadSceneNow(name);
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }

    MemoryStore store;
    Log log;
    Engine engine;
    LogCapture capture;
};

// Records the moments it receives into a shared list, as "name:moment".
class Recorder : public ComponentOf<Recorder> {
public:
    static constexpr std::string_view kTypeName = "Recorder";
    Recorder() = default;
    Recorder(std::string name, std::vector<std::string>* list)
        : label(std::move(name)), events(list) {}
    std::string label;
    std::vector<std::string>* events = nullptr;
    std::function<void(Recorder&)> onUpdate;

    void note(const char* moment) {
        if (events) events->push_back(label + ":" + moment);
    }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void fixedUpdate() override { note("fixed"); }
    void lateUpdate() override { note("late"); }
    void gui() override { note("gui"); }
    void sceneLoaded() override { note("loaded"); }
    void press() override { note("press"); }
    void release() override { note("release"); }
    void click() override { note("click"); }
    void dragBegin() override { note("dragBegin"); }
    void dragEnd() override { note("dragEnd"); }
    void triggerEnter(BoxCollider&) override { note("enter"); }
    void triggerLeave(BoxCollider&) override { note("leave"); }
};

}  // namespace rs::testing
