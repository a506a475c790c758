#pragma once
#include "engine/reflect/ClassRegistry.h"

namespace engine {
// One line per engine component class that templates may name.
void RegisterEngineComponents(ClassRegistry& registry);
} // namespace engine
