#include "engine/reflect/RegisterEngineComponents.h"

#include "engine/assets/TemplateAsset.h"
#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace engine {

void RegisterEngineComponents(ClassRegistry& registry) {
    registry.Register<Transform>("Transform");
    registry.Register<Camera>("Camera");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<Rigidbody>("Rigidbody");

    // "layer": "Ground" in a template means the current engine's layer of that name.
    SetLayerNameResolver(&LayerMask::NameToLayer);
}

} // namespace engine
