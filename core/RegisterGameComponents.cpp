#include "core/RegisterGameComponents.h"

#include "data/saves/LocalRepository.h"

namespace game {

void RegisterGameComponents(engine::ClassRegistry& registry) {
    registry.Register<LocalRepository>("LocalRepository");
}

} // namespace game
