/*
 * Drives a scene's objects through creation, start, per-frame callbacks and destruction. Queued
 * components get OnStart from FlushStarts, which then puts them on the update lists that the Run
 * methods walk. Destruction goes in stages: mark, deactivate, call OnDestroyed, retire the
 * handles, then park the memory in a graveyard until a sweep or Clear. A component that leaves an
 * update list leaves a null behind, so callbacks may remove components during a walk.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/SafeCall.h"
#include "engine/scene/Transform.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name)) {}

Scene::~Scene() { Clear(); }

GameObject& Scene::CreateGameObject(std::string name, GameObject* parent, std::unique_ptr<Transform> transform,
                                   bool active) {
    auto object = std::make_unique<GameObject>(*this, std::move(name), std::move(transform));
    GameObject* raw = object.get();
    raw->_activeSelf = active;
    raw->_parent = parent;
    raw->PropagateTreeKinds();
    Transform::ShapeChanged();
    if (parent) parent->_children.push_back(std::move(object));
    else _roots.push_back(std::move(object));
    // Activation comes last, when the object already hangs in the tree and can be found from its
    // parent or the root list. A root counts as having an active parent.
    raw->PropagateActivation(parent ? parent->_activeInHierarchy : true);
    return *raw;
}

GameObject* Scene::Find(std::string_view path, bool includeInactive) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& root : _roots) {
        if (root->_destroyPending || root->GetName() != rootName) continue;
        // For "A/B/C" the root must be named A, and "B/C" is looked up below it. A root without a
        // suitable match doesn't end the search; the next root of the same name is tried.
        GameObject* found = slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        if (found && (includeInactive || found->activeInHierarchy())) return found;
    }
    return nullptr;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (o._destroyPending || (!includeInactive && !o.activeInHierarchy())) return;
        visit(o);
        // Indexed, with the size read again each turn, because a visit may add children and move
        // the vector's storage.
        for (size_t i = 0; i < o._children.size(); ++i) walk(*o._children[i]);
    };
    for (size_t i = 0; i < _roots.size(); ++i) walk(*_roots[i]);
}

// --- starts and update lists --------------------------------------------------------------

void Scene::QueueStart(Component& c) {
    if (c._startQueued) return;
    c._startQueued = true;
    _startQueue.emplace_back(&c);
}

void Scene::FlushStarts() {
    if (_startQueue.empty()) return;
    // Only what was queued before this flush: a component created inside OnStart starts at the
    // next flush, after its creator's set-up.
    std::vector<Ref<Component>> queue;
    queue.swap(_startQueue);
    for (auto& ref : queue) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared before the checks below, so a component that is skipped while inactive can be
        // queued again later.
        c->_startQueued = false;
        if (c->_started || !c->_active) continue;  // re-queued when it becomes active again
        c->_started = true;
        SafeCall(c, "OnStart", [&] { c->OnStart(); });
        // OnStart may have deactivated or destroyed the component, so both are tested again before
        // it joins the lists.
        if (c->_active && ref) AddToUpdateLists(*c);
    }
}

void Scene::AddToUpdateLists(Component& c) {
    for (int list = 0; list < 3; ++list) {
        // Bit n of _callbacks selects list n: a value of 5 joins kUpdate and kLate but not kFixed.
        // A slot of 0 or more means the component is already listed, which prevents a double
        // entry.
        if (!(c._callbacks & (1u << list)) || c._updateSlot[list] >= 0) continue;
        c._updateSlot[list] = static_cast<int32_t>(_lists[list].size());
        _lists[list].push_back(&c);
    }
}

void Scene::RemoveFromUpdateLists(Component& c) {
    for (int list = 0; list < 3; ++list) {
        int32_t slot = c._updateSlot[list];
        if (slot < 0) continue;
        // Erasing here would shift the later entries, making their stored slots wrong and
        // upsetting a walk in progress. CompactList removes the null afterwards.
        _lists[list][slot] = nullptr;
        c._updateSlot[list] = -1;
        _listDirty[list] = true;
    }
}

void Scene::CompactList(UpdateList list) {
    // Entries must not move during a walk, or some would be skipped or run twice. RunList calls
    // this again when its walk ends.
    if (!_listDirty[list] || _iterating[list] > 0) return;
    auto& v = _lists[list];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) continue;
        // Order is kept and each survivor learns its new place: [A, null, B] becomes [A, B], and
        // B's slot goes from 2 to 1.
        v[i]->_updateSlot[list] = static_cast<int32_t>(out);
        v[out++] = v[i];
    }
    v.resize(out);
    _listDirty[list] = false;
}

template <class F>
void Scene::RunList(UpdateList list, F&& call) {
    // A count rather than a flag, so that if walks of one list nest, compaction waits for the
    // outermost to finish.
    ++_iterating[list];
    auto runOne = [&](Component* c) {
        if (!c) return;
        try {
            call(*c);
        } catch (const std::exception& e) {
            LogCallbackException(c, list == kUpdate ? "OnUpdate" : list == kFixed ? "OnFixedUpdate" : "OnLateUpdate",
                                 e.what());
        } catch (...) {
            LogCallbackException(c, "update", "unknown exception");
        }
    };
    // Components that join while we iterate are appended and run from the next frame.
    const size_t count = _lists[list].size();
    // Components lie all over the heap: fetch one a few dozen places ahead while this one runs.
    constexpr size_t kAhead = 24;
    // The list is indexed afresh on each turn, since a callback may append to it and move its
    // storage. With 100 entries the first loop runs 0 to 75 and the second the last 24, which have
    // nothing left to prefetch; a list of 24 or fewer uses the second loop alone.
    size_t i = 0;
    for (; i + kAhead < count; ++i) {
        __builtin_prefetch(_lists[list][i + kAhead]);
        runOne(_lists[list][i]);
    }
    for (; i < count; ++i) runOne(_lists[list][i]);
    --_iterating[list];
    CompactList(list);
}

void Scene::RunUpdate() {
    RunList(kUpdate, [](Component& c) { c.OnUpdate(); });
}
void Scene::RunFixedUpdate() {
    RunList(kFixed, [](Component& c) { c.OnFixedUpdate(); });
}
void Scene::RunLateUpdate() {
    RunList(kLate, [](Component& c) { c.OnLateUpdate(); });
}

// --- application events -------------------------------------------------------------------

void Scene::BroadcastAppQuit() {
    // FindAll collects the components before the first call, inactive ones included, so those
    // added by a callback are not told.
    for (auto* c : FindAll<Component>(true)) SafeCall(c, "OnAppQuit", [&] { c->OnAppQuit(); });
}
void Scene::BroadcastAppFocus(bool focused) {
    for (auto* c : FindAll<Component>(true)) SafeCall(c, "OnAppFocus", [&] { c->OnAppFocus(focused); });
}
void Scene::BroadcastAppPause(bool paused) {
    for (auto* c : FindAll<Component>(true)) SafeCall(c, "OnAppPause", [&] { c->OnAppPause(paused); });
}

// --- destroying ---------------------------------------------------------------------------

void Scene::Destroy(GameObject& object, double delay) {
    if (!object.IsAlive()) return;
    if (delay <= 0.0) object.MarkDestroyPending();
    // A due time of -1 means the next sweep. With a delay of 2 at time 10 the entry is due at 12,
    // and until then the object isn't marked and lookups still find it.
    _pendingDestroys.push_back({delay > 0.0 ? _engine->time().time + delay : -1.0, Ref<Object>(&object), false});
}

void Scene::Destroy(Component& component, double delay) {
    if (!component.IsAlive()) return;
    if (delay <= 0.0) component._destroyPending = true;
    _pendingDestroys.push_back(
        {delay > 0.0 ? _engine->time().time + delay : -1.0, Ref<Object>(&component), true});
}

void Scene::DestroyNow(GameObject& object) { DestroyObjectImmediate(object); }
void Scene::DestroyNow(Component& component) { DestroyComponentImmediate(component); }

std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    auto& siblings = object._parent ? object._parent->_children : _roots;
    // From the back: Clear() detaches the last root each time, which keeps a big unload linear.
    for (size_t i = siblings.size(); i-- > 0;) {
        if (siblings[i].get() == &object) {
            auto owned = std::move(siblings[i]);
            siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
            return owned;
        }
    }
    return nullptr;
}

void Scene::RetireTree(GameObject& object) {
    for (auto& child : object._children) RetireTree(*child);
    for (auto& c : object._components) {
        // Components retired earlier are skipped, so the engine isn't notified of them twice.
        if (!c->IsAlive()) continue;
        c->Retire();
        _engine->NotifyObjectDestroyed(*c);
    }
    object.Retire();
    _engine->NotifyObjectDestroyed(object);
}

// The order matters: callbacks run while handles still resolve, so OnDestroyed can use Refs to
// this tree. Only then is the tree retired and taken out of its parent's list.
void Scene::DestroyObjectImmediate(GameObject& object) {
    if (!object.IsAlive()) return;
    object.MarkDestroyPending();
    // Deactivation first (OnDeactivate everywhere), then OnDestroyed for what was created.
    object.PropagateActivation(false);
    std::function<void(GameObject&)> destroyed = [&](GameObject& o) {
        for (size_t i = 0; i < o._components.size(); ++i) {
            Component& c = *o._components[i];
            if (c._created && c.IsAlive()) SafeCall(&c, "OnDestroyed", [&] { c.OnDestroyed(); });
        }
        for (size_t i = 0; i < o._children.size(); ++i) destroyed(*o._children[i]);
    };
    destroyed(object);
    if (!object.IsAlive()) return;  // a callback destroyed it already
    RetireTree(object);
    // Kept in the graveyard instead of being freed, because a callback further up the stack may
    // still be running on this object or one of its components.
    if (auto owned = Detach(object)) _graveyard.push_back(std::move(owned));
}

void Scene::DestroyComponentImmediate(Component& component) {
    if (!component.IsAlive()) return;
    GameObject& owner = component.gameObject();
    if (&component == &owner.transform()) {
        Log::Error("Cannot destroy the Transform of '" + owner.GetName() + "'; destroy the object instead");
        // Takes back the mark that Destroy set, since GetComponent would otherwise go on skipping
        // a Transform that stays.
        component._destroyPending = false;
        return;
    }
    component._destroyPending = true;
    owner.DeactivateComponent(component);
    if (component._created) SafeCall(&component, "OnDestroyed", [&] { component.OnDestroyed(); });
    if (!component.IsAlive()) return;
    component.Retire();
    _engine->NotifyObjectDestroyed(component);
    auto& list = owner._components;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &component) {
            _componentGraveyard.push_back(std::move(list[i]));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

void Scene::SweepDestroyed() {
    // Destroys may queue more destroys; a bounded number of rounds keeps a cycle from hanging.
    const double now = _engine->time().time;
    for (int round = 0; round < 16 && !_pendingDestroys.empty(); ++round) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : _pendingDestroys) {
            if (p.due <= now + kTimeEpsilon) due.push_back(p);
            else later.push_back(p);
        }
        // The later entries go back before anything is destroyed, so destroys queued by callbacks
        // join them and are seen in the next round. What is left after 16 rounds waits for the
        // next sweep.
        _pendingDestroys.swap(later);
        if (due.empty()) break;
        for (auto& p : due) {
            Object* target = p.target.Get();
            // Empty when the target was queued twice or already went with its parent.
            if (!target) continue;
            if (p.isComponent) DestroyComponentImmediate(static_cast<Component&>(*target));
            else DestroyObjectImmediate(static_cast<GameObject&>(*target));
        }
    }
    _graveyard.clear();
    _componentGraveyard.clear();
}

std::vector<std::unique_ptr<GameObject>> Scene::TakeSurvivors() {
    std::vector<std::unique_ptr<GameObject>> survivors;
    for (size_t i = 0; i < _roots.size();) {
        if (_roots[i]->surviveSceneLoad && !_roots[i]->_destroyPending) {
            survivors.push_back(std::move(_roots[i]));
            _roots.erase(_roots.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Advances only when nothing was erased, so the root that slid into place i is
            // examined too.
            ++i;
        }
    }
    // Their components leave this scene's queues; the new scene re-adds them.
    std::function<void(GameObject&)> unlink = [&](GameObject& o) {
        // Slots index this scene's lists. Left set, they would make AddToUpdateLists in the next
        // scene take the component as already listed.
        for (auto& c : o._components) RemoveFromUpdateLists(*c);
        for (auto& child : o._children) unlink(*child);
    };
    for (auto& s : survivors) unlink(*s);
    for (int list = 0; list < 3; ++list) CompactList(static_cast<UpdateList>(list));
    return survivors;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root) {
    std::function<void(GameObject&)> adopt = [&](GameObject& o) {
        o._scene = this;
        for (auto& c : o._components) {
            if (!c->_active) continue;
            // A started component resumes updates without a second OnStart.
            if (c->_started) AddToUpdateLists(*c);
            else {
                // The flag may still be set from the previous scene's queue, and QueueStart would
                // then return without queuing.
                c->_startQueued = false;
                QueueStart(*c);
            }
        }
        for (auto& child : o._children) adopt(*child);
    };
    adopt(*root);
    _roots.push_back(std::move(root));
}

void Scene::Clear() {
    // The last root is read anew each turn, so roots created by callbacks during the unload are
    // destroyed as well.
    while (!_roots.empty()) {
        GameObject& root = *_roots.back();
        DestroyObjectImmediate(root);
        // A root that a callback kept alive still goes.
        if (!_roots.empty() && _roots.back().get() == &root) {
            _graveyard.push_back(std::move(_roots.back()));
            _roots.pop_back();
        }
    }
    _pendingDestroys.clear();
    _startQueue.clear();
    // The lists hold plain pointers, so they are emptied before the graveyards free the
    // components.
    for (auto& list : _lists) list.clear();
    _graveyard.clear();
    _componentGraveyard.clear();
}

} // namespace engine
