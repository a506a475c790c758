#include "engine/reflect/RegisterEngineComponents.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {

void RegisterEngineComponents(ClassRegistry& registry) {
    registry.Register<Transform>("Transform");
    registry.Register<Camera>("Camera");
}

} // namespace engine
