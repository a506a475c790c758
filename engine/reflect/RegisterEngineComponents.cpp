#include "engine/reflect/RegisterEngineComponents.h"

#include "engine/camera/Camera.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/nav/GridGraphSettings.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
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
    registry.Register<GridGraphSettings>("GridGraphSettings");
    registry.Register<DynamicObstacle>("DynamicObstacle");
    registry.Register<PathAgent>("PathAgent");
}

} // namespace engine
