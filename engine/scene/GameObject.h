#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Scene;
class Transform;

// A node of the scene tree. It owns its children and its components; its first component is
// always its Transform (or a RectTransform for UI).
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform);
    ~GameObject() override;

    // identity
    const std::string& GetName() const override { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const noexcept { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const noexcept { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    Scene& scene() const noexcept { return *_scene; }
    Transform& transform() const noexcept { return *_transform; }

    // activation
    bool activeSelf() const noexcept { return _activeSelf; }
    bool activeInHierarchy() const noexcept { return _activeInHierarchy; }
    void SetActive(bool value);
    bool IsDestroyPending() const noexcept { return _destroyPending; }

    // hierarchy
    GameObject* parent() const noexcept { return _parent; }
    size_t childCount() const noexcept { return _children.size(); }
    GameObject* GetChild(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
    // Direct child by name (first match), or a descendant by "A/B/C".
    GameObject* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Moves this object under `parent` (null: to the scene root) at the end of its children.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    bool IsChildOf(const GameObject& ancestor) const;
    // "Root/Child/Grandchild"
    std::string GetPath() const;

    // components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AddComponent(std::move(component), CallbacksOf<T>());
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component, uint8_t callbacks);
    size_t componentCount() const noexcept { return _components.size(); }
    Component* GetComponentAt(size_t index) const {
        return index < _components.size() ? _components[index].get() : nullptr;
    }

    template <class T> T* GetComponent() const {
        for (auto& c : _components) {
            if (c->_destroyPending) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components) {
            if (c->_destroyPending) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Self first, then depth-first in sibling order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : _children) {
            if (child->_destroyPending) continue;
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (auto& child : _children) {
            if (!child->_destroyPending) child->GetComponentsInChildren(out, includeInactive);
        }
    }
    // The same, for a class whose instances all carry `kind` (ComponentKind): subtrees without it
    // are passed over, and only objects that have it are asked.
    template <class T> void GetComponentsInChildrenOfKind(std::vector<T*>& out, uint8_t kind, bool includeInactive = false) const {
        if (!(_treeKinds & kind) || (!includeInactive && !_activeInHierarchy)) return;
        if (_ownKinds & kind) GetComponents(out);
        for (auto& child : _children) {
            if (!child->_destroyPending) child->GetComponentsInChildrenOfKind(out, kind, includeInactive);
        }
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // Self first, then each parent up to the root.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (!includeInactive && !o->_activeInHierarchy) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    // The ComponentKind bits of this object's components, and of those of this object and every
    // descendant. Both only grow (a removed component or a moved child leaves its bits behind), so
    // a clear bit proves the kind is absent, and a set one only says to look.
    uint8_t ownKinds() const noexcept { return _ownKinds; }
    uint8_t treeKinds() const noexcept { return _treeKinds; }

    // Kept across scene loads (roots only).
    bool surviveSceneLoad = false;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void PropagateActivation(bool parentActive);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void MarkDestroyPending();
    void AddKinds(uint8_t kinds);
    // Up the parent chain, so every ancestor's tree bits cover this object's.
    void PropagateTreeKinds();

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyPending = false;
    uint8_t _ownKinds = 0;
    uint8_t _treeKinds = 0;
    GameObject* _parent = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}

} // namespace engine
