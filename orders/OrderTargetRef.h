#pragma once
#include "engine/scene/Object.h"

namespace game {

// What an order holds of the camp object it works on. The object is usually a scene component
// that can go at any time (a tree the character felled, a building taken down, the camp rebuilt
// after a pause): then the handle reads as empty instead of pointing at freed memory. A target
// that is no scene object (a tool's or a test's) is held as it is.
template <class T>
class OrderTargetRef {
public:
    OrderTargetRef() = default;
    OrderTargetRef(T* target) noexcept : _ptr(target) {
        if (const auto* object = dynamic_cast<const engine::Object*>(target)) {
            _handle = object->GetHandle();
            _isObject = true;
        }
    }

    T* Get() const noexcept {
        if (!_ptr) return nullptr;
        return !_isObject || engine::ObjectTable::Resolve(_handle) ? _ptr : nullptr;
    }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    T* operator->() const noexcept { return Get(); }
    // The pointer as it was given, gone or not: for identity only, never to be used.
    const T* Raw() const noexcept { return _ptr; }

private:
    T* _ptr = nullptr;
    engine::Handle _handle;
    bool _isObject = false;
};

} // namespace game
