#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/items/DesignDataReader.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class IGameData;
class QuestHintBehaviourBase;
class QuestSubtargetBase;

// An item and the amount of it a quest needs.
struct QuestItemAmount {
    std::string itemId;
    int amount = 0;
};

// Reads one target, subtarget or hint behaviour of the quest table: its fields through the node,
// every id it names checked against the design data (an id the tables lack is an error naming the
// file and the key), and the hint behaviours and subtargets it holds made under its object.
class QuestDataReader {
public:
    QuestDataReader(DesignDataNode& node, const IGameData& data) : _node(node), _data(data) {}

    DesignDataNode& node() { return _node; }
    const IGameData& data() const { return _data; }
    template <class T> void Read(std::string_view key, T& out) { _node.Read(key, out); }
    std::vector<std::string> Strings(std::string_view key) { return _node.StringArray(key); }
    std::vector<int> Ints(std::string_view key);

    // ids: "" when the key is absent; with equipmentOnly the item must be something worn
    std::string ItemId(std::string_view key, bool equipmentOnly = false);
    std::vector<std::string> ItemIds(std::string_view key, bool equipmentOnly = false);
    std::string BuildingId(std::string_view key);
    std::vector<std::string> BuildingIds(std::string_view key);
    std::string RecipeId(std::string_view key);
    std::vector<std::string> RecipeIds(std::string_view key);
    std::string CharacterId(std::string_view key);
    std::vector<std::string> CharacterIds(std::string_view key);
    // [{"itemId": ..., "amount": ...}]
    std::vector<QuestItemAmount> Items(std::string_view key);

    // parts made under `owner`; null (none) when the key is absent or the entry cannot be read
    QuestHintBehaviourBase* HintBehaviour(std::string_view key, engine::GameObject& owner);
    std::vector<QuestSubtargetBase*> Subtargets(std::string_view key, engine::GameObject& owner);

private:
    bool CheckItem(std::string_view key, const std::string& id, bool equipmentOnly);
    bool CheckId(std::string_view key, const std::string& id, std::string_view what, bool known);

    DesignDataNode& _node;
    const IGameData& _data;
};

} // namespace game
