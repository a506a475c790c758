#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class Engine;

// One loaded scene: its root objects, the queues of pending starts and destroys, and the
// per-frame update lists (which hold tombstones while they are iterated).
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const noexcept { return _name; }
    Engine& engine() const noexcept { return *_engine; }

    // creating
    // An empty object under `parent` (or a root), with a plain Transform unless one is given.
    // Created with active = false it wakes nothing until SetActive(true): templates are built
    // that way, so their fields are set before any OnCreate.
    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr,
                                 std::unique_ptr<Transform> transform = nullptr, bool active = true);

    // finding
    size_t rootCount() const noexcept { return _roots.size(); }
    GameObject* GetRoot(size_t index) const { return index < _roots.size() ? _roots[index].get() : nullptr; }
    // "Root/Child": the first root named Root, then children by name. Active objects only unless asked.
    GameObject* Find(std::string_view path, bool includeInactive = false) const;
    // Every component of type T in hierarchy order (roots in order, depth-first).
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& root : _roots) {
            if (root->IsDestroyPending()) continue;
            root->GetComponentsInChildren(out, includeInactive);
        }
        return out;
    }
    template <class T> T* FindFirst(bool includeInactive = false) const {
        for (auto& root : _roots) {
            if (root->IsDestroyPending()) continue;
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    // Visits every object depth-first in hierarchy order.
    void ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive = true) const;

    // destroying
    // At the end of the frame (or after `delay` seconds of scaled time).
    void Destroy(GameObject& object, double delay = 0.0);
    void Destroy(Component& component, double delay = 0.0);
    // At once: every Ref reads empty on return; memory is freed at the end-of-frame sweep.
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);

    // frame driving (called by Engine)
    void FlushStarts();
    void RunUpdate();
    void RunFixedUpdate();
    void RunLateUpdate();
    void SweepDestroyed();
    void BroadcastAppQuit();
    void BroadcastAppFocus(bool focused);
    void BroadcastAppPause(bool paused);
    // Destroys everything now (scene unload); survive-scene-load roots are handed back first.
    std::vector<std::unique_ptr<GameObject>> TakeSurvivors();
    void Clear();
    // Adopts a root that comes from another scene (survive-scene-load).
    void AdoptRoot(std::unique_ptr<GameObject> root);

private:
    friend class GameObject;
    friend class Component;

    enum UpdateList { kUpdate = 0, kFixed = 1, kLate = 2 };
    struct PendingDestroy {
        double due;
        Ref<Object> target;
        bool isComponent;
    };

    void QueueStart(Component& c);
    void AddToUpdateLists(Component& c);
    void RemoveFromUpdateLists(Component& c);
    template <class F> void RunList(UpdateList list, F&& call);
    void CompactList(UpdateList list);
    void DestroyObjectImmediate(GameObject& object);
    void DestroyComponentImmediate(Component& component);
    void RetireTree(GameObject& object);
    std::unique_ptr<GameObject> Detach(GameObject& object);

    Engine* _engine;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
    std::vector<Ref<Component>> _startQueue;
    std::vector<Component*> _lists[3];
    bool _listDirty[3] = {false, false, false};
    int _iterating[3] = {0, 0, 0};
    std::vector<PendingDestroy> _pendingDestroys;
    // Retired objects and components whose memory is freed at the next sweep.
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    std::vector<std::unique_ptr<Component>> _componentGraveyard;
};

} // namespace engine
