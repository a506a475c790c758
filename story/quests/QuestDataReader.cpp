/*
 * Reads the fields of one quest table entry and reports bad references as it goes. The id readers
 * take the text from the node, look it up in the design data and pass the outcome to CheckId, or
 * to CheckItem for items. An error is recorded on the node and does not stop the read: the id
 * comes back as written, so callers cannot take a returned id as proof that it exists. Nested hint
 * behaviours and subtargets are handed to QuestTable with the same design data and the owner
 * object.
 */
#include "story/quests/QuestDataReader.h"

#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "story/quests/QuestTable.h"

namespace game {

std::vector<int> QuestDataReader::Ints(std::string_view key) { return _node.IntArray(key); }

// The caller does the lookup and passes its outcome in known, so the wording lives in one place:
// what "building" with id "barn" gives "names no building 'barn'".
bool QuestDataReader::CheckId(std::string_view key, const std::string& id, std::string_view what, bool known) {
    if (known) return true;
    _node.Error(key, "names no " + std::string(what) + " '" + id + "'");
    return false;
}

bool QuestDataReader::CheckItem(std::string_view key, const std::string& id, bool equipmentOnly) {
    const ItemProfile* profile = _data.GetItemProfile(id);
    if (!CheckId(key, id, "item", profile != nullptr)) return false;
    // Reached only for a known id, so an unknown one gets a single error, not two.
    if (equipmentOnly && !dynamic_cast<const EquipmentItemProfile*>(profile)) {
        _node.Error(key, "'" + id + "' is not an item that can be worn");
        return false;
    }
    return true;
}

std::string QuestDataReader::ItemId(std::string_view key, bool equipmentOnly) {
    std::string id;
    _node.Read(key, id);
    // An empty id counts as not set and is returned without a lookup or an error.
    if (!id.empty()) CheckItem(key, id, equipmentOnly);
    return id;
}

std::vector<std::string> QuestDataReader::ItemIds(std::string_view key, bool equipmentOnly) {
    std::vector<std::string> ids = _node.StringArray(key);
    // Rejected ids stay in the list. An empty string inside the array is looked up like any other,
    // unlike in ItemId.
    for (const std::string& id : ids) CheckItem(key, id, equipmentOnly);
    return ids;
}

std::string QuestDataReader::BuildingId(std::string_view key) {
    std::string id;
    _node.Read(key, id);
    if (!id.empty()) CheckId(key, id, "building", _data.GetBuilding(id) != nullptr);
    return id;
}

std::vector<std::string> QuestDataReader::BuildingIds(std::string_view key) {
    std::vector<std::string> ids = _node.StringArray(key);
    for (const std::string& id : ids) CheckId(key, id, "building", _data.GetBuilding(id) != nullptr);
    return ids;
}

namespace {

// A miss is logged by the lookup as well; the table's own error names the file and the key.
bool KnowsRecipe(const IGameData& data, const std::string& id) { return data.GetCraftRecipe(id) != nullptr; }

} // namespace

std::string QuestDataReader::RecipeId(std::string_view key) {
    std::string id;
    _node.Read(key, id);
    if (!id.empty()) CheckId(key, id, "recipe", KnowsRecipe(_data, id));
    return id;
}

std::vector<std::string> QuestDataReader::RecipeIds(std::string_view key) {
    std::vector<std::string> ids = _node.StringArray(key);
    for (const std::string& id : ids) CheckId(key, id, "recipe", KnowsRecipe(_data, id));
    return ids;
}

std::string QuestDataReader::CharacterId(std::string_view key) {
    std::string id;
    _node.Read(key, id);
    if (!id.empty()) CheckId(key, id, "character", _data.GetCharacter(id) != nullptr);
    return id;
}

std::vector<std::string> QuestDataReader::CharacterIds(std::string_view key) {
    std::vector<std::string> ids = _node.StringArray(key);
    for (const std::string& id : ids) CheckId(key, id, "character", _data.GetCharacter(id) != nullptr);
    return ids;
}

std::vector<QuestItemAmount> QuestDataReader::Items(std::string_view key) {
    std::vector<QuestItemAmount> items;
    for (DesignDataNode& entry : _node.Array(key)) {
        QuestItemAmount item;
        item.itemId = entry.RequiredString("itemId");
        entry.Read("amount", item.amount);
        if (!item.itemId.empty() && !_data.GetItemProfile(item.itemId)) entry.Error("itemId", "names no item '" + item.itemId + "'");
        // The amount starts at 0, so an entry that sets none fails here too. The item is still
        // added below.
        if (item.amount < 1) entry.Error("amount", "must be at least 1");
        entry.Finish();
        items.push_back(std::move(item));
    }
    return items;
}

QuestHintBehaviourBase* QuestDataReader::HintBehaviour(std::string_view key, engine::GameObject& owner) {
    std::optional<DesignDataNode> entry = _node.Object(key);
    if (!entry) return nullptr;
    return QuestTable::MakeHintBehaviour(*entry, _data, owner);
}

std::vector<QuestSubtargetBase*> QuestDataReader::Subtargets(std::string_view key, engine::GameObject& owner) {
    std::vector<QuestSubtargetBase*> made;
    for (DesignDataNode& entry : _node.Array(key)) {
        // An entry that yields null is dropped, so positions may shift: of three entries with the
        // second unreadable, two pointers come back.
        if (QuestSubtargetBase* subtarget = QuestTable::MakeSubtarget(entry, _data, owner)) made.push_back(subtarget);
    }
    return made;
}

} // namespace game
