#pragma once
#include <memory>

#include "engine/rx/Owner.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace game {

// A pointer to something the screens show but do not own (an order, a character's actor): it reads
// as null once its target is gone, when the target can tell (a scene object or a Trackable model).
// Targets of other classes live as long as the service that hands them out, so they read as they are.
template <class T>
class WatchedPtr {
public:
    WatchedPtr() = default;
    explicit WatchedPtr(T* target) { Reset(target); }

    void Reset(T* target = nullptr) {
        _ptr = target;
        _object = nullptr;
        _life.reset();
        _kind = Kind::Plain;
        if (!target) return;
        if (auto* object = dynamic_cast<engine::Object*>(target)) {
            _object = engine::Ref<engine::Object>(object);
            _kind = Kind::Object;
        } else if (auto* trackable = dynamic_cast<const engine::Trackable*>(target)) {
            _life = trackable->LifeToken();
            _kind = Kind::Trackable;
        }
    }
    T* Get() const {
        if (!_ptr) return nullptr;
        switch (_kind) {
        case Kind::Object: return _object ? _ptr : nullptr;
        case Kind::Trackable: return _life.expired() ? nullptr : _ptr;
        case Kind::Plain: break;
        }
        return _ptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // The address it was given, alive or not: for comparing only, never to be dereferenced.
    const T* Address() const { return _ptr; }

private:
    enum class Kind { Plain, Object, Trackable };
    T* _ptr = nullptr;
    engine::Ref<engine::Object> _object;
    std::weak_ptr<const void> _life;
    Kind _kind = Kind::Plain;
};

} // namespace game
