#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/SafeCall.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

// --- registration ---------------------------------------------------------------------------

PhysicsWorld::Entry* PhysicsWorld::FindEntry(uint64_t id) {
    auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                               [](const Entry& e, uint64_t value) { return e.id < value; });
    return it != _entries.end() && it->id == id ? &*it : nullptr;
}

void PhysicsWorld::RebuildColliderList() {
    _colliderList.clear();
    _colliderList.reserve(_entries.size());
    for (const auto& e : _entries) _colliderList.push_back(e.collider);
}

void PhysicsWorld::AddCollider(Collider& collider) {
    const uint64_t id = collider.GetInstanceID();
    if (FindEntry(id)) return;
    Entry entry;
    entry.collider = &collider;
    entry.id = id;
    auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                               [](const Entry& e, uint64_t value) { return e.id < value; });
    _entries.insert(it, entry);
    RebuildColliderList();
    ++_structure;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    const uint64_t id = collider.GetInstanceID();
    auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                               [](const Entry& e, uint64_t value) { return e.id < value; });
    if (it == _entries.end() || it->id != id) return;
    _entries.erase(it);
    RebuildColliderList();
    ++_structure;
    // A removed collider no longer sits in the grid: lookups of its id simply fail.

    // Its contacts end now, while both colliders still exist to be named in the exit.
    std::vector<LateExit> exits;
    for (auto c = _contacts.begin(); c != _contacts.end();) {
        if (c->first.first == id || c->first.second == id) {
            if (c->second.delivered && c->second.a && c->second.b) {
                exits.push_back({c->first, c->second.a.Get(), c->second.b.Get()});
            }
            c = _contacts.erase(c);
        } else {
            ++c;
        }
    }
    // Exits already decided in a step that is being dispatched go out now as well.
    for (auto& ev : _events) {
        if (ev.done || (ev.key.first != id && ev.key.second != id)) continue;
        ev.done = true;
        if (ev.kind == Kind::Exit && ev.a && ev.b) exits.push_back({ev.key, ev.a.Get(), ev.b.Get()});
    }
    std::sort(exits.begin(), exits.end(), [](const LateExit& x, const LateExit& y) { return x.key < y.key; });
    if (_dispatching) {
        // Removed from inside a trigger callback: the event being told finishes first, so every
        // listener hears enter before exit. Memory of a destroyed collider lasts until the
        // end-of-frame sweep, well after this step.
        _lateExits.insert(_lateExits.end(), exits.begin(), exits.end());
        return;
    }
    for (auto& exit : exits) Notify(*exit.a, *exit.b, Kind::Exit);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    const uint64_t id = body.GetInstanceID();
    auto it = std::lower_bound(_bodies.begin(), _bodies.end(), id,
                               [](const auto& entry, uint64_t value) { return entry.first < value; });
    if (it != _bodies.end() && it->first == id) return;
    _bodies.insert(it, {id, Ref<Rigidbody>(&body)});
    ++_structure;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    const uint64_t id = body.GetInstanceID();
    std::erase_if(_bodies, [id](const auto& entry) { return entry.first == id; });
    ++_structure;
}

// --- the fixed step -------------------------------------------------------------------------

void PhysicsWorld::RunPhase(FramePhase phase) {
    if (phase == FramePhase::FixedStep) Step(static_cast<float>(engine().time().fixedDeltaTime));
}

void PhysicsWorld::OnSceneUnloaded(Scene& scene) {
    // Roots that survive the load have already been taken out of the scene's list.
    std::unordered_set<const GameObject*> dying;
    for (size_t i = 0; i < scene.rootCount(); ++i) dying.insert(scene.GetRoot(i));
    auto survives = [&](const Ref<Collider>& ref) {
        Collider* c = ref.Get();
        if (!c) return false;
        const GameObject* o = &c->gameObject();
        while (o->parent()) o = o->parent();
        return !dying.count(o);
    };
    std::erase_if(_contacts, [&](const auto& entry) { return !survives(entry.second.a) || !survives(entry.second.b); });
    for (auto& ev : _events) ev.done = true;
    _lateExits.clear();
    ++_unloads;
}

void PhysicsWorld::Step(float dt) {
    // Bodies move first (in id order), so the contacts below see where they are now.
    const auto bodies = _bodies;
    for (const auto& [id, ref] : bodies) {
        if (Rigidbody* body = ref.Get(); body && body->isActiveAndEnabled()) {
            SafeCall(body, "Rigidbody step", [&] { body->Step(dt, gravity); });
        }
    }
    RefreshEntries();
    if (_gridDirty) RebuildGrid();

    const std::vector<PairKey> pairs = FindPairs();
    std::map<PairKey, Contact> next;
    std::vector<Event> events;
    auto old = _contacts.begin();
    size_t i = 0;
    // Merge the sorted old contacts with the sorted new pairs.
    while (old != _contacts.end() || i < pairs.size()) {
        if (i < pairs.size() && (old == _contacts.end() || pairs[i] < old->first)) {
            const PairKey key = pairs[i++];
            Contact c{Ref<Collider>(FindEntry(key.first)->collider), Ref<Collider>(FindEntry(key.second)->collider)};
            events.push_back({key, Kind::Enter, c.a, c.b});
            next.emplace(key, c);
        } else if (i < pairs.size() && pairs[i] == old->first) {
            events.push_back({old->first, Kind::Stay, old->second.a, old->second.b});
            next.emplace(old->first, old->second);
            ++i;
            ++old;
        } else {
            if (old->second.delivered) events.push_back({old->first, Kind::Exit, old->second.a, old->second.b});
            ++old;
        }
    }
    _contacts = std::move(next);
    _events = std::move(events);
    Dispatch();
}

void PhysicsWorld::RefreshEntries() {
    for (auto& e : _entries) {
        Collider& c = *e.collider;
        const uint64_t worldVersion = c.transform().worldVersion();
        const uint64_t shapeVersion = c.shapeVersion();
        const bool trigger = c.isTrigger();
        const bool moved = e.fresh || worldVersion != e.seenWorldVersion || shapeVersion != e.seenShapeVersion ||
                           trigger != e.seenTrigger;
        Rigidbody* body = e.body;
        // A new parent (it bumps the world version) or a body coming or going can change the body.
        if (e.fresh || e.seenStructure != _structure || worldVersion != e.seenWorldVersion) {
            body = c.attachedRigidbody();
        }
        const bool isStatic = body == nullptr;
        const bool statusChanged = !e.fresh && (e.body == nullptr) != isStatic;
        if ((isStatic && moved) || statusChanged) _gridDirty = true;
        e.body = body;
        e.seenWorldVersion = worldVersion;
        e.seenShapeVersion = shapeVersion;
        e.seenTrigger = trigger;
        e.seenStructure = _structure;
        e.fresh = false;
    }
}

void PhysicsWorld::RebuildGrid() {
    std::vector<std::pair<uint32_t, Bounds>> items;
    _gridIds.clear();
    for (const auto& e : _entries) {
        if (e.body) continue;
        items.emplace_back(static_cast<uint32_t>(_gridIds.size()), e.collider->bounds());
        _gridIds.push_back(e.id);
    }
    _grid.Build(items);
    _gridDirty = false;
    ++_gridRebuilds;
}

bool PhysicsWorld::Eligible(const Entry& x, const Entry& y) {
    if (x.collider == y.collider) return false;
    if (!x.collider->isTrigger() && !y.collider->isTrigger()) return false;
    if (!x.body && !y.body) return false;
    return x.body != y.body;  // colliders of one body never touch each other
}

std::vector<PhysicsWorld::PairKey> PhysicsWorld::FindPairs() {
    std::vector<PairKey> pairs;
    std::vector<size_t> moving;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].body) moving.push_back(i);
    }
    auto consider = [&](const Entry& x, const Entry& y) {
        if (!Eligible(x, y)) return;
        if (!shapes::Overlaps(x.collider->worldShape(), y.collider->worldShape())) return;
        pairs.emplace_back(std::min(x.id, y.id), std::max(x.id, y.id));
    };
    for (size_t m = 0; m < moving.size(); ++m) {
        const Entry& x = _entries[moving[m]];
        _scratch.clear();
        _grid.Query(x.collider->bounds(), _scratch);
        for (uint32_t item : _scratch) {
            if (item >= _gridIds.size()) continue;
            const Entry* y = FindEntry(_gridIds[item]);
            if (y && !y->body) consider(x, *y);
        }
        for (size_t n = m + 1; n < moving.size(); ++n) consider(x, _entries[moving[n]]);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

void PhysicsWorld::Dispatch() {
    _dispatching = true;
    // The list never grows while it is walked; removals only mark entries done.
    for (size_t i = 0; i < _events.size(); ++i) {
        Event& ev = _events[i];
        if (ev.done) continue;
        ev.done = true;
        const Kind kind = ev.kind;
        const PairKey key = ev.key;
        Collider* a = ev.a.Get();
        Collider* b = ev.b.Get();
        if (!a || !b) continue;
        if (kind != Kind::Exit) {
            auto it = _contacts.find(key);
            if (it == _contacts.end()) continue;  // ended by a removal earlier in this dispatch
            it->second.delivered = true;
        }
        Notify(*a, *b, kind);
        FlushLateExits();
    }
    _events.clear();
    _dispatching = false;
}

void PhysicsWorld::FlushLateExits() {
    while (!_lateExits.empty()) {
        std::vector<LateExit> batch;
        batch.swap(_lateExits);
        std::sort(batch.begin(), batch.end(), [](const LateExit& x, const LateExit& y) { return x.key < y.key; });
        for (auto& exit : batch) Notify(*exit.a, *exit.b, Kind::Exit);
    }
}

void PhysicsWorld::Notify(Collider& a, Collider& b, Kind kind) {
    const uint64_t unloads = _unloads;
    NotifySide(a, b, kind);
    if (_unloads == unloads) NotifySide(b, a, kind);
}

void PhysicsWorld::NotifySide(Collider& self, Collider& other, Kind kind) {
    // Handles, not pointers: a callback may destroy objects, or even unload the scene.
    const uint64_t unloads = _unloads;
    Ref<GameObject> targets[2] = {Ref<GameObject>(&self.gameObject()), nullptr};
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &self.gameObject()) {
        targets[1] = Ref<GameObject>(&body->gameObject());
    }
    const char* what = kind == Kind::Enter ? "OnTriggerEnter" : kind == Kind::Stay ? "OnTriggerStay" : "OnTriggerExit";
    for (const auto& targetRef : targets) {
        GameObject* target = targetRef.Get();
        // An object that is being switched off or destroyed hears nothing more: its components
        // would otherwise hear it or not depending on where they sit beside the collider.
        if (!target || !target->activeInHierarchy()) continue;
        struct Heard {
            Ref<Component> component;
            ITriggerListener* listener;   // the same object, used only while the handle holds
        };
        std::vector<Heard> listeners;
        for (Component* c : target->GetComponents<Component>()) {
            if (ITriggerListener* l = ListenerOf(*c)) listeners.push_back({Ref<Component>(c), l});
        }
        // Once begun, an event reaches every listener still switched on, even if one of them
        // has just destroyed a collider of the pair (its memory lasts until the frame's sweep).
        for (const Heard& heard : listeners) {
            if (_unloads != unloads) return;
            target = targetRef.Get();
            if (!target || !target->activeInHierarchy()) break;
            Component* component = heard.component.Get();
            ITriggerListener* listener = heard.listener;
            if (!component || !component->isActiveAndEnabled()) continue;
            SafeCall(component, what, [&] {
                if (kind == Kind::Enter) listener->OnTriggerEnter(other);
                else if (kind == Kind::Stay) listener->OnTriggerStay(other);
                else listener->OnTriggerExit(other);
            });
        }
    }
}

// Every pair of colliders touching each other is told about on every step, and most components
// of the objects involved hear nothing: a cast that fails compares type names all the way up the
// class tree, so whether a class hears triggers is worked out once per class.
ITriggerListener* PhysicsWorld::ListenerOf(Component& component) {
    const std::type_info* type = &typeid(component);
    if (auto known = _hearsTriggers.find(type); known != _hearsTriggers.end()) {
        return known->second ? dynamic_cast<ITriggerListener*>(&component) : nullptr;
    }
    auto* listener = dynamic_cast<ITriggerListener*>(&component);
    _hearsTriggers.emplace(type, listener != nullptr);
    return listener;
}

} // namespace engine
