#include "engine/reflect/RegisterEngineComponents.h"

#include "engine/scene/Transform.h"

namespace engine {

void RegisterEngineComponents(ClassRegistry& registry) {
    registry.Register<Transform>("Transform");
}

} // namespace engine
