#pragma once
#include <vector>

#include "data/quests/IQuestTarget.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// One quest of an episode: a scene object under its episode, whose targets lie on it and under
// it. The design data hands quests out by (episode, quest) index.
class QuestInfo : public engine::Component {
public:
    // Experience the player gets when the quest is applied.
    int RewardExperience = 0;

    // Collects the targets on this object and its active descendants, in hierarchy order. Called
    // once by its episode when the design data loads.
    virtual void Init();
    // A target whose object was destroyed since reads as empty.
    const std::vector<engine::Ref<IQuestTarget>>& Targets() const { return _targets; }

    void Reflect(engine::Fields& f) override { f("RewardExperience", RewardExperience); }

private:
    std::vector<engine::Ref<IQuestTarget>> _targets;
};

} // namespace game
