#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the "none" handle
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
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = object;
    ++t.live;
    return Handle{index, t.slots[index].generation};
}

void ObjectTable::Retire(Handle handle) noexcept {
    Table& t = TheTable();
    if (handle.index == 0 || handle.index >= t.slots.size()) return;
    Slot& slot = t.slots[handle.index];
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    t.free.push_back(handle.index);
    --t.live;
}

Object* ObjectTable::Resolve(Handle handle) noexcept {
    Table& t = TheTable();
    if (handle.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

size_t ObjectTable::LiveCount() noexcept { return TheTable().live; }

Object::Object() : _handle(ObjectTable::Register(this)), _instanceId(TheTable().nextInstanceId++) {}

Object::~Object() { ObjectTable::Retire(_handle); }

void Object::Retire() noexcept { ObjectTable::Retire(_handle); }

} // namespace engine
