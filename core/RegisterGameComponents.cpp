#include "core/RegisterGameComponents.h"

namespace game {

void RegisterGameComponents(engine::ClassRegistry& registry) {
    (void)registry;
}

} // namespace game
