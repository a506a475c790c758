#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace testsupport {

// A fresh engine context with an empty scene, a seeded shared random generator and a fixed wall
// clock, stepped by hand at 1/64 s a frame (exact in binary: 0.5 s is 32 frames). Its data and
// cache folders are TempDir()/data and TempDir()/cache.
class TestWorld {
public:
    static constexpr double kDt = 1.0 / 64.0;
    // 2026-01-01 00:00:00 UTC
    static constexpr int64_t kStartUnixMs = 1767225600000;

    TestWorld();
    ~TestWorld();

    engine::Engine& engine() { return *_engine; }
    engine::Scene& scene() { return _engine->scene(); }

    engine::GameObject& Create(std::string name, engine::GameObject* parent = nullptr);
    template <class T> T& CreateWith(std::string name, engine::GameObject* parent = nullptr) {
        return *Create(std::move(name), parent).AddComponent<T>();
    }

    void Step(int frames = 1, double dt = kDt) { _engine->RunFrames(frames, dt); }
    void StepSeconds(double seconds, double dt = kDt) { _engine->RunSeconds(seconds, dt); }

    // The wall clock tests can move: milliseconds since the Unix epoch.
    int64_t nowMs = kStartUnixMs;
    void AdvanceClock(double seconds) { nowMs += static_cast<int64_t>(seconds * 1000.0); }

    // A folder under the system temp dir, removed with the world.
    const std::string& TempDir();

private:
    std::unique_ptr<engine::Engine> _engine;
    std::string _tempDir;
};

} // namespace testsupport
