#include "core/RegisterGameComponents.h"

#include "data/items/GameData.h"
#include "data/saves/LocalRepository.h"
#include "story/EpisodeInfo.h"
#include "story/QuestInfo.h"

namespace game {

void RegisterGameComponents(engine::ClassRegistry& registry) {
    registry.Register<LocalRepository>("LocalRepository");
    // design data
    registry.Register<GameData>("GameData");
    registry.Register<EpisodeInfo>("EpisodeInfo");
    registry.Register<QuestInfo>("QuestInfo");
}

} // namespace game
