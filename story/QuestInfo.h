#pragma once
#include "engine/scene/Component.h"

namespace game {

// One quest of an episode: a scene object under its episode. The design data hands quests out by
// (episode, quest) index; the quest system gives the class its targets and rewards.
class QuestInfo : public engine::Component {
public:
    // Called once by its episode when the design data loads.
    virtual void Init() {}
};

} // namespace game
