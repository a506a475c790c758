#pragma once
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class Scene;

// Dependency injection by hand: the composition root binds each service key (usually an
// interface) to the component of that type on a named scene object, and components fill their
// service fields in their own Inject() with `_playerData = container.Resolve<IPlayerData>();`.
// A missing object, a missing component or an unbound key is a start-up error naming the key,
// never a silent null.
class Container {
public:
    // Binds Key to the Key component (dynamic_cast) of the scene object named `objectName`
    // (the first in hierarchy order, inactive ones included) of the current scene. False (logged)
    // when there is no such object or it has no such component.
    template <class Key> bool Bind(std::string_view objectName) {
        GameObject* object = FindObject(objectName);
        if (!object) return Fail(typeid(Key), "no scene object is named '" + std::string(objectName) + "'");
        Key* service = object->GetComponent<Key>();
        if (!service) return Fail(typeid(Key), "'" + object->GetPath() + "' has no such component");
        return BindInstance<Key>(*service);
    }
    template <class Key> bool Bind(GameObject& object) {
        Key* service = object.GetComponent<Key>();
        if (!service) return Fail(typeid(Key), "'" + object.GetPath() + "' has no such component");
        return BindInstance<Key>(*service);
    }
    // Binds Key to a given object (a component, or a fake in tests).
    template <class Key> bool BindInstance(Key& service) {
        Object* owner = ToObject(&service);
        _bindings[std::type_index(typeid(Key))] = Binding{Ref<Object>(owner), &service, owner != nullptr};
        return true;
    }

    // The bound service, or null with a logged error naming the key.
    template <class Key> Key* Resolve() const {
        return static_cast<Key*>(ResolveRaw(typeid(Key)));
    }
    template <class Key> bool IsBound() const { return _bindings.count(std::type_index(typeid(Key))) > 0; }
    // Resolve, or null when nothing is bound to Key (a scene that lacks that service).
    template <class Key> Key* TryResolve() const { return IsBound<Key>() ? Resolve<Key>() : nullptr; }
    void Clear() { _bindings.clear(); }

    // The scene Bind(name) searches; the current engine's scene unless set.
    void SetScene(Scene* scene) { _scene = scene; }

private:
    struct Binding {
        Ref<Object> owner;  // reads empty once the service's object is destroyed
        void* service = nullptr;
        bool tracked = false;  // false: a plain object (a fake), always there
    };
    template <class P> static Object* ToObject(P* p) {
        if constexpr (std::is_base_of_v<Object, P>) return p;
        else return dynamic_cast<Object*>(p);
    }
    GameObject* FindObject(std::string_view name) const;
    bool Fail(const std::type_info& key, const std::string& why) const;
    void* ResolveRaw(const std::type_info& key) const;

    std::unordered_map<std::type_index, Binding> _bindings;
    Scene* _scene = nullptr;
};

} // namespace engine
