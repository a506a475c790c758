#pragma once
#include <concepts>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Object.h"

namespace engine {

// Thrown when code dereferences a Ref whose target is gone; the callback boundary catches and
// logs it, so one stale reference stops one callback, not the frame.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowMissingReference(const char* typeName);

// A checked weak handle to a scene object or component (or an interface one implements).
// It reads as empty once its target is destroyed: `if (ref)` is the "is it still there?" test.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : _ptr(p) {
        if (p) {
            if constexpr (std::is_base_of_v<Object, T>) {
                _handle = static_cast<const Object*>(p)->GetHandle();
            } else {
                auto* o = dynamic_cast<const Object*>(p);
                if (o) _handle = o->GetHandle();
                else _ptr = nullptr;
            }
        }
    }
    template <class U>
        requires(std::convertible_to<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) noexcept : _ptr(other.Raw()), _handle(other.GetHandle()) {}

    T* Get() const noexcept { return ObjectTable::Resolve(_handle) ? _ptr : nullptr; }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        if (!p) ThrowMissingReference(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    void Reset() noexcept { *this = Ref(); }

    Handle GetHandle() const noexcept { return _handle; }
    // The pointer as stored, without the liveness check: for conversions only.
    T* Raw() const noexcept { return _ptr; }

    friend bool operator==(const Ref& r, std::nullptr_t) noexcept { return !r; }
    // Same target, or both empty.
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
        bool la = static_cast<bool>(a), lb = static_cast<bool>(b);
        if (!la || !lb) return la == lb;
        return a._handle == b.GetHandle();
    }

private:
    T* _ptr = nullptr;
    Handle _handle;
};

// dynamic_cast for handles: empty when the target is not a To (or is gone).
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    From* p = from.Get();
    return Ref<To>(p ? dynamic_cast<To*>(p) : nullptr);
}

} // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept {
        auto h = r.GetHandle();
        return std::hash<uint64_t>{}((uint64_t(h.index) << 32) | h.generation);
    }
};
