#pragma once
#include <cstdint>
#include <string>

namespace engine {

// A generation-checked slot in the object table; index 0 is "none".
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend constexpr bool operator==(Handle, Handle) = default;
};

class Object;

// Maps handles to live objects. One process-wide table, leaked on purpose, so handles held in
// statics outlive every scene and test. Resolving is one indexed load and one compare, inline:
// every Ref check in every frame goes through it.
class ObjectTable {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

    static Handle Register(Object* object);
    // Retired handles resolve to null from now on; the slot is reused with a new generation.
    static void Retire(Handle handle) noexcept;
    static Object* Resolve(Handle handle) noexcept {
        if (handle.index >= s_count) return nullptr;
        const Slot& slot = s_slots[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }
    static size_t LiveCount() noexcept;
    // Asks the cache for a handle's slot ahead of a Resolve (loops over many handles).
    static void Prefetch(Handle handle) noexcept {
        if (handle.index < s_count) __builtin_prefetch(&s_slots[handle.index]);
    }

private:
    // The table's storage as Register last left it.
    static inline const Slot* s_slots = nullptr;
    static inline uint32_t s_count = 0;
};

// Base of everything a Ref can point at: game objects and components. Every object has a
// monotonic instance id used for ordering and diagnostics (never its address).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const noexcept { return _instanceId; }
    Handle GetHandle() const noexcept { return _handle; }
    // False once the object was retired (destroyed now, or swept at the end of a frame).
    bool IsAlive() const noexcept { return ObjectTable::Resolve(_handle) == this; }
    virtual const std::string& GetName() const = 0;

protected:
    // Makes every Ref to this object read empty at once; memory stays until the owner frees it.
    void Retire() noexcept;

private:
    Handle _handle;
    uint64_t _instanceId;
};

} // namespace engine
