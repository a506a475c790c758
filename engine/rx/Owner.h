#pragma once
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

// A plain class (a model, a presenter: not a scene object) that events, subscriptions and tween
// callbacks can name as their owner. Once it is destroyed, what it registered is skipped. A copy
// is a new owner: handlers bound to the original stay with the original.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) noexcept {}
    Trackable& operator=(const Trackable&) noexcept { return *this; }
    ~Trackable() = default;

    // Expires when this object is destroyed.
    std::weak_ptr<const void> LifeToken() const {
        if (!_life) _life = std::make_shared<char>(0);
        return _life;
    }

private:
    mutable std::shared_ptr<const void> _life;  // made on first use: most models are never owners
};

void LogOwnerNotTrackable();

// The owner of a registration, held weakly: a scene object or component by handle, or a
// Trackable by its life token. Reads as dead once the owner is gone.
class OwnerRef {
public:
    OwnerRef() = default;

    template <class C>
    static OwnerRef Of(const C* owner) {
        OwnerRef r;
        if (!owner) return r;
        if constexpr (std::is_base_of_v<Object, C>) {
            r.SetObject(static_cast<const Object*>(owner));
        } else if constexpr (std::is_base_of_v<Trackable, C>) {
            r.SetTrackable(static_cast<const Trackable*>(owner));
        } else if constexpr (std::is_polymorphic_v<C>) {
            // An interface: the class behind it decides.
            if (auto* o = dynamic_cast<const Object*>(owner)) r.SetObject(o);
            else if (auto* t = dynamic_cast<const Trackable*>(owner)) r.SetTrackable(t);
            else LogOwnerNotTrackable();
        } else {
            static_assert(std::is_base_of_v<Object, C> || std::is_base_of_v<Trackable, C>,
                          "An owner must be a scene object, a component or derive from engine::Trackable");
        }
        return r;
    }

    bool alive() const noexcept {
        switch (_kind) {
        case Kind::Object: return ObjectTable::Resolve(_handle) != nullptr;
        case Kind::Trackable: return !_life.expired();
        case Kind::None: break;
        }
        return false;
    }
    explicit operator bool() const noexcept { return alive(); }
    bool empty() const noexcept { return _kind == Kind::None; }
    // The owner when it is a live scene object (for log messages), else null.
    const Object* object() const noexcept {
        return _kind == Kind::Object ? ObjectTable::Resolve(_handle) : nullptr;
    }
    // The object table handle of a scene-object owner (empty for other owners).
    Handle handle() const noexcept { return _kind == Kind::Object ? _handle : Handle{}; }
    // Where the owner is (or was): for cache prefetching only, never to be dereferenced.
    const void* address() const noexcept { return _identity; }
    // The same live owner.
    bool SameAs(const OwnerRef& other) const noexcept {
        if (_kind != other._kind || !alive() || !other.alive()) return false;
        return _kind == Kind::Object ? _handle == other._handle : _identity == other._identity;
    }

private:
    enum class Kind : unsigned char { None, Object, Trackable };
    void SetObject(const Object* o) {
        _kind = Kind::Object;
        _handle = o->GetHandle();
        _identity = o;
    }
    void SetTrackable(const Trackable* t) {
        _kind = Kind::Trackable;
        _life = t->LifeToken();
        _identity = t;
    }

    Kind _kind = Kind::None;
    Handle _handle;
    std::weak_ptr<const void> _life;
    const void* _identity = nullptr;  // compared, never dereferenced
};

} // namespace engine
