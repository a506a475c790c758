#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/items/DesignDataReader.h"
#include "data/quests/QuestTableBuilder.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class IGameData;
class QuestHintBehaviourBase;
class QuestSubtargetBase;
class QuestTargetBase;

// The story's quests as a design-data table ("Quests.json"): episodes in story order, their
// quests in quest order, each quest's targets with their kind and fields. Building it makes the
// scene objects the quest steps drive: one object per episode under the design data's object, one
// per quest under it, one per target under that (subtargets and hint behaviours below their
// owners). The names make the analytics' quest id ("<episode>_<quest>").
class QuestTable {
public:
    static constexpr const char* kFileName = QuestTableBuilder::kFileName;

    // Builds the episodes of `text` (the file `fileName`) under `parent`. Every problem is put in
    // the report, naming the file and the key: an unknown kind, an id the design data lacks, a
    // misspelt field. With any error nothing of the table is left in the scene.
    // Returns the episode objects made. With `textIds`, a title the localisation table lacks is a
    // warning.
    static std::vector<engine::GameObject*> Build(std::string_view text, const std::string& fileName, const IGameData& data,
                                                  engine::GameObject& parent, DesignDataReport& report,
                                                  const std::unordered_set<std::string>* textIds = nullptr);

    // the parts, made under `owner` from one entry with its "kind"; null (reported) for an unknown
    // kind
    static QuestTargetBase* MakeTarget(DesignDataNode& entry, const IGameData& data, engine::GameObject& quest);
    static QuestSubtargetBase* MakeSubtarget(DesignDataNode& entry, const IGameData& data, engine::GameObject& owner);
    static QuestHintBehaviourBase* MakeHintBehaviour(DesignDataNode& entry, const IGameData& data, engine::GameObject& owner);
};

} // namespace game
