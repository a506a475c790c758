#pragma once
#include <cstdint>
#include <map>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/StaticGrid.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Component;
class ITriggerListener;
class Rigidbody;

// The colliders and bodies of one engine. In each fixed step it moves the bodies, then finds the
// trigger pairs (a trigger and a collider, at least one of them with a body) and tells both
// sides of each pair about enters, stays and exits, ordered by the pair's instance ids. Colliders
// without a body are kept in a uniform grid that is rebuilt only when one of them changes.
class PhysicsWorld : public EngineSystem {
public:
    // registration (colliders and bodies do this themselves while active and enabled)
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // Active colliders in instance-id order (valid until the next registration change).
    const std::vector<Collider*>& colliders() const noexcept { return _colliderList; }

    // settings
    Vector3 gravity{0.f, -9.81f, 0.f};
    bool queriesHitTriggers = true;

    // frame
    void RunPhase(FramePhase phase) override;
    // A scene that goes away ends its contacts without exits: every object in it is dying, and
    // listeners elsewhere should not react to a level being torn down. Contacts between objects
    // that survive the load carry on.
    void OnSceneUnloaded(Scene& scene) override;
    // One fixed step of the physics: body moves, then trigger contacts.
    void Step(float dt);

    // diagnostics for tests
    int gridRebuildCount() const noexcept { return _gridRebuilds; }
    size_t contactCount() const noexcept { return _contacts.size(); }

private:
    using PairKey = std::pair<uint64_t, uint64_t>;   // instance ids, smaller first
    enum class Kind : uint8_t { Enter, Stay, Exit };

    struct Entry {
        Collider* collider = nullptr;
        uint64_t id = 0;
        Rigidbody* body = nullptr;
        uint64_t seenWorldVersion = 0;
        uint64_t seenShapeVersion = 0;
        uint64_t seenStructure = 0;
        bool seenTrigger = false;
        bool fresh = true;
    };
    struct Contact {
        Ref<Collider> a, b;   // a has the smaller id
        bool delivered = false;
    };
    struct LateExit {
        PairKey key;
        Collider* a;   // valid until the end-of-frame sweep, even if destroyed meanwhile
        Collider* b;
    };
    struct Event {
        PairKey key;
        Kind kind;
        Ref<Collider> a, b;
        bool done = false;
    };

    void RefreshEntries();
    void RebuildGrid();
    std::vector<PairKey> FindPairs();
    void Dispatch();
    void FlushLateExits();
    void Notify(Collider& a, Collider& b, Kind kind);
    void NotifySide(Collider& self, Collider& other, Kind kind);
    ITriggerListener* ListenerOf(Component& component);
    static bool Eligible(const Entry& x, const Entry& y);
    void RebuildColliderList();
    Entry* FindEntry(uint64_t id);

    std::vector<Entry> _entries;                 // sorted by id
    std::vector<Collider*> _colliderList;
    std::vector<std::pair<uint64_t, Ref<Rigidbody>>> _bodies;   // by instance id
    std::map<PairKey, Contact> _contacts;
    std::vector<Event> _events;                  // being dispatched
    std::vector<LateExit> _lateExits;            // removals during a dispatch
    bool _dispatching = false;
    uint64_t _unloads = 0;                       // scene unloads so far: callbacks stop at one
    StaticGrid _grid;
    std::vector<uint64_t> _gridIds;              // grid item -> collider instance id
    mutable std::vector<uint32_t> _scratch;
    bool _gridDirty = true;
    uint64_t _structure = 1;                     // bumped when colliders or bodies come and go
    int _gridRebuilds = 0;
    // Per class of component, whether it hears trigger events (see ListenerOf).
    std::unordered_map<const std::type_info*, bool> _hearsTriggers;
};

} // namespace engine
