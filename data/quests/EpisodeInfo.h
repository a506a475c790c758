#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class QuestInfo;

// One episode of the story: a scene object under the design data's object, in story order, whose
// descendants are its quests in quest order.
class EpisodeInfo : public engine::Component {
public:
    // Collects the QuestInfo components among this object's active descendants, in
    // hierarchy order, and initialises each. Called once when the design data loads.
    void InitInside();
    const std::vector<QuestInfo*>& Quests() const { return _quests; }

private:
    std::vector<QuestInfo*> _quests;   // children of this object: they live as long as it does
};

} // namespace game
