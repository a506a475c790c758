/*
 * Keeps a tree of game objects, each owning its components and children, and drives component
 * callbacks as objects become active or inactive. An activation change starts at one object and
 * walks down, handling an object's components before its children. Adding a component, enabling
 * one and changing parent all lead into the same activation steps. Callbacks can change the tree
 * or the active state midway, so state is stored before each call and checked again after it.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/SafeCall.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform)
    : _scene(&scene), _name(std::move(name)) {
    if (!transform) transform = std::make_unique<Transform>();
    _transform = transform.get();
    _transform->_gameObject = this;
    _components.push_back(std::move(transform));
    AddKinds(_transform->ComponentKinds());
}

void GameObject::AddKinds(uint8_t kinds) {
    _ownKinds |= kinds;
    _treeKinds |= kinds;
    PropagateTreeKinds();
}

// Climbs until an ancestor already has these bits, as those above it then have them too. Adding 4
// under a parent with 2 makes it 6; a grandparent with 7 ends the climb. Bits are only added here.
void GameObject::PropagateTreeKinds() {
    for (GameObject* p = _parent; p && (p->_treeKinds & _treeKinds) != _treeKinds; p = p->_parent) p->_treeKinds |= _treeKinds;
}

GameObject::~GameObject() {
    // Children first, so nothing outlives the object it hangs under.
    _children.clear();
    _components.clear();
}

// --- activation ---------------------------------------------------------------------------

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    // A root counts as having an active parent.
    PropagateActivation(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::PropagateActivation(bool parentActive) {
    bool now = parentActive && _activeSelf && !_destroyPending;
    if (now == _activeInHierarchy) return;
    // Stored before the callbacks, so a nested SetActive compares against the new state.
    _activeInHierarchy = now;
    // Index loops: callbacks may add components or children while we walk.
    for (size_t i = 0; i < _components.size();) {
        Component* c = _components[i].get();
        if (now) ActivateComponent(*c);
        else DeactivateComponent(*c);
        if (_activeInHierarchy != now) return;  // a callback flipped us back; it propagated itself
        // A callback may have removed a component at once (a duplicate scene singleton removes
        // itself while it is created): go on after `c` wherever it sits now, or from its old
        // place when it is gone, so the component after it is never skipped.
        if (i < _components.size() && _components[i].get() == c) {
            ++i;
        } else {
            for (size_t j = 0; j < _components.size(); ++j) {
                if (_components[j].get() == c) {
                    i = j + 1;
                    break;
                }
            }
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        // Passes the current state, not `now`: a child's callback may have flipped this object,
        // and the remaining children must follow the latest value.
        _children[i]->PropagateActivation(_activeInHierarchy);
    }
}

// OnCreate needs only an active object, so a disabled component still gets it; OnActivate also
// needs the component enabled. Flags are set before their callbacks so that re-entry cannot run
// them twice.
void GameObject::ActivateComponent(Component& c) {
    if (c._destroyPending) return;
    if (!c._created) {
        c._created = true;
        SafeCall(&c, "OnCreate", [&] { c.OnCreate(); });
    }
    // Checked after OnCreate, which may have disabled the component or deactivated the object.
    if (!_activeInHierarchy || !c._enabled || c._active || c._destroyPending) return;
    c._active = true;
    SafeCall(&c, "OnActivate", [&] { c.OnActivate(); });
    // OnActivate may have switched the component off again; queuing it now would leave an inactive
    // component receiving updates.
    if (!c._active) return;
    if (!c._started) _scene->QueueStart(c);
    else _scene->AddToUpdateLists(c);
}

void GameObject::DeactivateComponent(Component& c) {
    // A component that never became active gets no OnDeactivate.
    if (!c._active) return;
    c._active = false;
    _scene->RemoveFromUpdateLists(c);
    SafeCall(&c, "OnDeactivate", [&] { c.OnDeactivate(); });
    _scene->engine().NotifyComponentDeactivated(c);
}

// Only marks the subtree. The callbacks follow when PropagateActivation next runs and treats
// marked objects as inactive.
void GameObject::MarkDestroyPending() {
    _destroyPending = true;
    for (auto& child : _children) child->MarkDestroyPending();
}

// --- components ---------------------------------------------------------------------------

Component* GameObject::AddComponent(std::unique_ptr<Component> component, uint8_t callbacks) {
    Component* raw = component.get();
    // The owner must be set before activation, because OnCreate may already use it.
    raw->_gameObject = this;
    raw->_callbacks = callbacks;
    _components.push_back(std::move(component));
    AddKinds(raw->ComponentKinds());
    if (_activeInHierarchy) ActivateComponent(*raw);
    return raw;
}

// --- hierarchy ----------------------------------------------------------------------------

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& child : current->_children) {
            if (!child->_destroyPending && child->_name == part) {
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current == this ? nullptr : current);
}

int GameObject::GetSiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : _scene->_roots;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    int current = GetSiblingIndex();
    if (current < 0) return;
    // The index is the final position: moving A to 2 in A, B, C, D first leaves B, C, D, then
    // gives B, C, A, D.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (index == current) return;
    auto self = std::move(siblings[current]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
}

// An object counts as its own child here, which also makes SetParent refuse to parent an object to
// itself.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->_parent) {
        if (o == &ancestor) return true;
    }
    return false;
}

std::string GameObject::GetPath() const {
    std::string path = _name;
    for (const GameObject* o = _parent; o; o = o->_parent) path = o->_name + "/" + path;
    return path;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot parent '" + _name + "' under its own descendant '" + parent->_name + "'");
        return;
    }
    // Read before detaching, while the old parent still determines the world values.
    Vector3 worldPos = _transform->position();
    Quaternion worldRot = _transform->rotation();
    Vector3 worldScale = _transform->lossyScale();

    std::unique_ptr<GameObject> self = _scene->Detach(*this);
    if (!self) return;
    // Set before the kinds are propagated, since that climb starts at the new parent.
    _parent = parent;
    PropagateTreeKinds();
    Transform::ShapeChanged();
    if (parent) {
        parent->_children.push_back(std::move(self));
    } else {
        _scene->_roots.push_back(std::move(self));
    }
    _transform->MarkDirty();
    if (worldPositionStays) {
        _transform->SetPosition(worldPos);
        _transform->SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->_transform->lossyScale() : Vector3::one();
        // World scale 3 under a parent scale of 2 gives local 1.5. A parent scale near zero would
        // blow up the division, so the world value is kept as local.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
        _transform->SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                                   div(worldScale.z, parentScale.z)});
    }
    // Comes last so that callbacks see the finished hierarchy and transform; nothing fires if the
    // active state is unchanged.
    PropagateActivation(parent ? parent->_activeInHierarchy : true);
}

} // namespace engine
