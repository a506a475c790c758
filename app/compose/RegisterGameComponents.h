#pragma once
#include "engine/reflect/ClassRegistry.h"

namespace game {
// One line per game component class that the scene and templates may name.
void RegisterGameComponents(engine::ClassRegistry& registry);
} // namespace game
