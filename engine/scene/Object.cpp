/*
 * Gives each Object a slot index and generation when it is built and takes the slot back when it
 * is retired, so a handle resolves only while both match. Retired slots wait on a stack for reuse.
 * Register also publishes the vector's storage to the statics that the inline Resolve reads.
 */
#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

using ObjectSlot = ObjectTable::Slot;

struct Table {
    std::vector<ObjectSlot> slots{ObjectSlot{}};  // slot 0 stays empty: the "none" handle
    std::vector<uint32_t> free;
    size_t live = 0;
    uint64_t nextInstanceId = 1;
};

Table& TheTable() {
    static Table* table = new Table();  // leaked: outlives every static that holds a Ref
    return *table;
}

} // namespace

Handle ObjectTable::Register(Object* object) {
    Table& t = TheTable();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(ObjectSlot{});
    }
    t.slots[index].object = object;
    ++t.live;
    // The push_back above may have moved the storage, so the published pointer is renewed on each
    // registration. Retire never resizes the vector and can leave it alone.
    s_slots = t.slots.data();
    s_count = static_cast<uint32_t>(t.slots.size());
    return Handle{index, t.slots[index].generation};
}

void ObjectTable::Retire(Handle handle) noexcept {
    Table& t = TheTable();
    if (handle.index == 0 || handle.index >= t.slots.size()) return;
    ObjectSlot& slot = t.slots[handle.index];
    // Retiring twice is harmless: the first call moved the generation on, say from 1 to 2, so the
    // destructor's call after an early Retire stops here and the slot isn't freed twice.
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    t.free.push_back(handle.index);
    --t.live;
}

size_t ObjectTable::LiveCount() noexcept { return TheTable().live; }

Object::Object() : _handle(ObjectTable::Register(this)), _instanceId(TheTable().nextInstanceId++) {}

Object::~Object() { ObjectTable::Retire(_handle); }

void Object::Retire() noexcept { ObjectTable::Retire(_handle); }

} // namespace engine
