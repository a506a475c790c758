/*
 * Runs a subscription's end callback at most once and decides who holds the token until then.
 * AddTo moves a token either into a group or into the engine's lifetime system, which files it
 * under its holder's handle and disposes it when the engine reports that holder deactivated or
 * destroyed. Callbacks may re-enter this code, so state is detached or flagged before they run.
 */
#include "engine/rx/Disposable.h"

#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/SafeCall.h"
#include "engine/rx/Owner.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void LogOwnerNotTrackable() {
    Log::Error("A handler owner must be a scene object, a component or an engine::Trackable; the handler is ignored");
}

// Holds the tokens tied to objects and disposes them when their holder dies or deactivates.
class DisposableLifetimeSystem final : public EngineSystem {
public:
    void Hold(const Object& holder, Disposable token, DisposeOn when) {
        auto& map = when == DisposeOn::Destroyed ? _untilDestroyed : _untilDeactivated;
        map[Key(holder.GetHandle())].push_back(std::move(token));
    }

    void OnComponentDeactivated(Component& component) override { Release(_untilDeactivated, component); }
    void OnObjectDestroyed(Object& object) override {
        // Destruction empties both maps, so a token still waiting for a deactivation ends here
        // too.
        Release(_untilDeactivated, object);
        Release(_untilDestroyed, object);
    }

private:
    using Map = std::unordered_map<uint64_t, std::vector<Disposable>>;
    // Index in the high half, generation in the low: index 2, generation 5 gives 0x200000005. A
    // reused index with a new generation therefore never finds the old holder's tokens.
    static uint64_t Key(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }

    static void Release(Map& map, const Object& holder) {
        if (map.empty()) return;
        auto it = map.find(Key(holder.GetHandle()));
        if (it == map.end()) return;
        // Taken out first: a disposal may tie new tokens to other holders.
        std::vector<Disposable> tokens = std::move(it->second);
        map.erase(it);
        for (auto& t : tokens) t.Dispose();
    }

    Map _untilDestroyed;
    Map _untilDeactivated;
};

// --- Disposable ---------------------------------------------------------------------------

Disposable& Disposable::operator=(Disposable&& other) noexcept {
    if (this != &other) {
        // The subscription held so far ends before the new one is taken over.
        Dispose();
        _onDispose = std::move(other._onDispose);
        // A moved-from std::function has an unspecified value; without this reset, the other token
        // could run the callback as well.
        other._onDispose = nullptr;
    }
    return *this;
}

void Disposable::Dispose() noexcept {
    if (!_onDispose) return;
    std::function<void()> f = std::move(_onDispose);
    // Cleared before the call, so a callback that disposes this same token again finds nothing to
    // run.
    _onDispose = nullptr;
    SafeCall(nullptr, "dispose", f);
}

void Disposable::AddTo(Component& component, DisposeOn when) {
    if (!component.IsAlive()) {
        Dispose();
        return;
    }
    component.scene().engine().GetSystem<DisposableLifetimeSystem>().Hold(component, std::move(*this), when);
}

void Disposable::AddTo(Component* component, DisposeOn when) {
    if (!component) {
        Log::Error("A subscription was tied to no component; it ends now");
        Dispose();
        return;
    }
    AddTo(*component, when);
}

void Disposable::AddTo(GameObject& object) {
    if (!object.IsAlive()) {
        Dispose();
        return;
    }
    object.scene().engine().GetSystem<DisposableLifetimeSystem>().Hold(object, std::move(*this),
                                                                      DisposeOn::Destroyed);
}

void Disposable::AddTo(CompositeDisposable& group) { group.Add(std::move(*this)); }

// --- CompositeDisposable ------------------------------------------------------------------

CompositeDisposable& CompositeDisposable::operator=(CompositeDisposable&& other) noexcept {
    if (this != &other) {
        Dispose();
        _items = std::move(other._items);
        // Overwrites the true that Dispose just set, so a disposed group accepts tokens again
        // after taking over a live one.
        _disposed = other._disposed;
        other._items.clear();
    }
    return *this;
}

void CompositeDisposable::Add(Disposable token) {
    if (_disposed) {
        token.Dispose();
        return;
    }
    _items.push_back(std::move(token));
}

void CompositeDisposable::Clear() noexcept {
    // Taken out first: a disposal may add to this group again.
    std::vector<Disposable> items = std::move(_items);
    _items.clear();
    for (auto& t : items) t.Dispose();
}

void CompositeDisposable::Dispose() noexcept {
    // Set before clearing: a token that a callback adds meanwhile is disposed at once, not stored.
    _disposed = true;
    Clear();
}

} // namespace engine
