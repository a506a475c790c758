/*
 * Holds the engine context and drives its frames. The newest engine is reached through g_current,
 * and the static Time and Random calls go through it, with fallbacks when there is none. RunFrame
 * advances the clocks first, then alternates scene callbacks with system phases in a fixed order,
 * so each part sees the results of the one before. Systems are owned in a vector in creation order
 * and indexed by type, and they outlive the scene so they can hear about its teardown.
 */
#include "engine/core/Engine.h"

#include <chrono>
#include <cmath>

#include "engine/core/SafeCall.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// Not owned. Each constructor saves the old value and each destructor puts it back, so nested
// engines must be destroyed in reverse order of creation.
Engine* g_current = nullptr;
TimeState g_noTime;
} // namespace

void LogCallbackException(const Object* owner, const char* what, const char* message) {
    std::string name = owner ? owner->GetName() : std::string("<engine>");
    Log::Error("Exception in " + std::string(what) + " of '" + name + "': " + message);
}

void ThrowMissingReference(const char* typeName) {
    throw MissingReference(std::string("Reference to a destroyed object (") + typeName + ")");
}

// --- Engine ------------------------------------------------------------------------------

Engine::Engine() : _previous(g_current) { g_current = this; }

Engine::~Engine() {
    // The scene goes first, while the systems still exist to hear OnSceneUnloaded and to release
    // what belongs to it.
    if (_scene) {
        for (auto& s : _systems) s->OnSceneUnloaded(*_scene);
        _scene->Clear();
        _scene.reset();
    }
    // Systems go in reverse order of creation: later ones may use earlier ones.
    while (!_systems.empty()) _systems.pop_back();
    g_current = _previous;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("No engine context exists");
    return *g_current;
}

Engine* Engine::CurrentOrNull() noexcept { return g_current; }

Scene& Engine::scene() {
    if (!_scene) _scene = std::make_unique<Scene>(*this, "Empty");
    return *_scene;
}

Scene& Engine::SetScene(std::unique_ptr<Scene> scene) {
    std::vector<std::unique_ptr<GameObject>> survivors;
    if (_scene) {
        // Survivors leave the old scene before Clear, so it does not take them down too. This
        // vector owns them until the new scene adopts them. The scene passed in must not be null.
        survivors = _scene->TakeSurvivors();
        for (auto& s : _systems) s->OnSceneUnloaded(*_scene);
        _scene->Clear();
    }
    _scene = std::move(scene);
    for (auto& root : survivors) _scene->AdoptRoot(std::move(root));
    return *_scene;
}

Scene& Engine::CreateEmptyScene(std::string name) { return SetScene(std::make_unique<Scene>(*this, std::move(name))); }

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
    // The engine pointer is set only here, after construction, so a system's constructor cannot
    // use engine().
    system->_engine = this;
    _systemIndex[type] = system.get();
    _systems.push_back(std::move(system));
}

void Engine::RunSystems(FramePhase phase) {
    // Index loop: a system may create another system while it runs.
    for (size_t i = 0; i < _systems.size(); ++i) {
        // Fetched again on each pass because adding a system can reallocate the vector. The system
        // itself stays put on the heap, and one added during a phase still runs in that phase.
        EngineSystem* s = _systems[i].get();
        SafeCall(nullptr, "engine system", [&] { s->RunPhase(phase); });
    }
}

void Engine::NotifyComponentDeactivated(Component& component) {
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnComponentDeactivated(component);
}

void Engine::NotifyObjectDestroyed(Object& object) {
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnObjectDestroyed(object);
}

void Engine::RunFrame(double dt) {
    // A NaN or infinite step would poison every clock for the rest of the run.
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    Engine* previous = g_current;
    g_current = this;

    // A time scale of 0.5 turns a step of 0.02 into 0.01 of game time while the unscaled clocks
    // still gain 0.02. At scale 0 the fixed steps stop as well, since they are fed from deltaTime.
    _time.unscaledDeltaTime = dt;
    _time.deltaTime = dt * _time.timeScale;
    _time.unscaledTime += dt;
    _time.realtimeSinceStartup += dt;
    _time.time += _time.deltaTime;
    ++_time.frameCount;

    // This reference is used until the sweep below, so the scene must not be replaced before then.
    Scene& s = scene();
    s.FlushStarts();
    RunSystems(FramePhase::Input);
    s.FlushStarts();

    // Fixed steps: the accumulator counts whole microseconds so 50 steps are exactly one second.
    _fixedAccumulatorUs += std::llround(_time.deltaTime * 1e6);
    // At least one microsecond, because a step of zero or less would never drain the accumulator.
    const int64_t stepUs = std::max<int64_t>(1, std::llround(_time.fixedDeltaTime * 1e6));
    const double frameDelta = _time.deltaTime;
    // With a 0.02 s step, a 0.05 s frame adds 50000 us, runs two steps of 20000 and carries 10000
    // into the next frame.
    while (_fixedAccumulatorUs >= stepUs) {
        _fixedAccumulatorUs -= stepUs;
        _time.inFixedStep = true;
        // Inside a step, deltaTime reads as the fixed step, and the frame's own value returns
        // before OnUpdate.
        _time.deltaTime = _time.fixedDeltaTime;
        _time.fixedTime += _time.fixedDeltaTime;
        s.RunFixedUpdate();
        RunSystems(FramePhase::FixedStep);
        _time.inFixedStep = false;
        _time.deltaTime = frameDelta;
    }

    s.FlushStarts();
    s.RunUpdate();
    RunSystems(FramePhase::NetPoll);
    RunSystems(FramePhase::NamedCalls);
    RunSystems(FramePhase::Routines);
    RunSystems(FramePhase::Animation);
    RunSystems(FramePhase::Tweens);
    s.RunLateUpdate();
    RunSystems(FramePhase::Layout);
    s.SweepDestroyed();
    RunSystems(FramePhase::Render);
    RunSystems(FramePhase::EndOfFrame);
    RunSystems(FramePhase::SettingsFlush);

    g_current = previous ? previous : this;
}

void Engine::RunFrames(int count, double dt) {
    for (int i = 0; i < count && !_quitRequested; ++i) RunFrame(dt);
}

void Engine::RunSeconds(double seconds, double dt) {
    if (dt <= 0.0) return;
    // A part frame counts as a whole one. The epsilon keeps a quotient that rounding pushed just
    // above a whole number from costing an extra frame.
    int frames = static_cast<int>(std::ceil(seconds / dt - kTimeEpsilon));
    RunFrames(frames, dt);
}

void Engine::SendAppFocus(bool focused) { scene().BroadcastAppFocus(focused); }
void Engine::SendAppPause(bool paused) { scene().BroadcastAppPause(paused); }

void Engine::Quit() {
    if (!_quitSent) {
        // Set before the broadcast, so a handler that calls Quit() does not start a second one.
        _quitSent = true;
        scene().BroadcastAppQuit();
    }
    _quitRequested = true;
}

// --- Time ---------------------------------------------------------------------------------

static const TimeState& CurrentTime() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->time() : g_noTime;
}

float Time::deltaTime() { return static_cast<float>(CurrentTime().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(CurrentTime().unscaledDeltaTime); }
double Time::time() { return CurrentTime().time; }
double Time::unscaledTime() { return CurrentTime().unscaledTime; }
double Time::realtimeSinceStartup() { return CurrentTime().realtimeSinceStartup; }
uint64_t Time::frameCount() { return CurrentTime().frameCount; }
float Time::fixedDeltaTime() { return static_cast<float>(CurrentTime().fixedDeltaTime); }
float Time::timeScale() { return static_cast<float>(CurrentTime().timeScale); }
void Time::SetTimeScale(float scale) {
    if (Engine* e = Engine::CurrentOrNull()) e->time().timeScale = scale < 0.f ? 0.0 : scale;
}
const TimeState& Time::State() { return CurrentTime(); }

// --- Random -------------------------------------------------------------------------------

void Random::Seed(uint64_t seed) {
    // splitmix64 spreads any seed (0 included) over the whole state.
    for (auto& word : _s) {
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    // An all-zero state would yield zeros forever.
    if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

uint32_t Random::NextU32() {
    auto rotl = [](uint32_t x, int k) { return (x << k) | (x >> (32 - k)); };
    uint32_t result = rotl(_s[1] * 5, 7) * 9;
    uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = rotl(_s[3], 11);
    return result;
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, below 1.
float Random::value() { return static_cast<float>(NextU32() >> 8) * (1.f / 16777216.f); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // The high half of the product scales the draw to the span: for Range(1, 7), a draw of
    // 0x80000000 gives 1 + 3 = 4.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

float Random::Range(float min, float max) {
    // The highest draws round up to 2^32 as floats, so v can reach exactly 1 and max is included.
    float v = static_cast<float>(NextU32()) * (1.f / 4294967295.f);
    return min + (max - min) * v;
}

Random& Random::Shared() {
    // Has its own default-seeded sequence, so draws made without an engine never advance an
    // engine's generator.
    static Random fallback;
    Engine* e = Engine::CurrentOrNull();
    return e ? e->random() : fallback;
}

// --- WallClock ----------------------------------------------------------------------------

int64_t WallClock::SystemNowUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t WallClock::NowUnixMs() {
    int64_t value = _source ? _source() : SystemNowUnixMs();
    if (_observer) _observer(value);
    return value;
}

} // namespace engine
