/*
 * Rebuilds the quest's target list from scratch, so a repeated Init leaves no duplicates.
 */
#include "data/quests/QuestInfo.h"

#include "engine/scene/GameObject.h"

namespace game {

void QuestInfo::Init() {
    _targets.clear();
    for (IQuestTarget* target : gameObject().GetComponentsInChildren<IQuestTarget>()) _targets.emplace_back(target);
}

} // namespace game
