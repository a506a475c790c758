/*
 * Forwards a component's lookups and activation changes to its game object, which must already be
 * set.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const noexcept { return _gameObject->transform(); }
Scene& Component::scene() const noexcept { return _gameObject->scene(); }
const std::string& Component::GetName() const { return _gameObject->GetName(); }

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // On an inactive object only the flag changes; ActivateComponent reads it once the object
    // becomes active.
    if (!_gameObject->activeInHierarchy()) return;
    if (value) _gameObject->ActivateComponent(*this);
    else _gameObject->DeactivateComponent(*this);
}

void Component::DestroySelf() { scene().Destroy(*this); }

} // namespace engine
