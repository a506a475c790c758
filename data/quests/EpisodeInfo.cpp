/*
 * Rebuilds the quest list from the child objects, leaving out the episode's own, then has each
 * quest gather its targets.
 */
#include "data/quests/EpisodeInfo.h"

#include "data/quests/QuestInfo.h"
#include "engine/scene/GameObject.h"

namespace game {

void EpisodeInfo::InitInside() {
    _quests.clear();
    const engine::GameObject& self = gameObject();
    for (size_t i = 0; i < self.childCount(); ++i) self.GetChild(i)->GetComponentsInChildren(_quests);
    for (QuestInfo* quest : _quests) quest->Init();
}

} // namespace game
