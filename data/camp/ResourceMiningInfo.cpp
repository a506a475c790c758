/*
 * Describes one way to work a resource: the tool, the wear it takes and the items gained. The data
 * comes either from the tool's effects or from a saved record. Records hold ids instead of
 * pointers, so Deserialize needs profiles to find the tool and the items again.
 */
#include "data/camp/ResourceMiningInfo.h"

#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/saves/SaveJson.h"
#include "engine/platform/Log.h"

namespace game {

// Without a tool nothing is filled in; without game data the tool and its wear are set but no
// items are.
ResourceMiningInfo::ResourceMiningInfo(const EquipmentItemProfile* tool, const IGameData* gameData)
    : _requiredTool(tool) {
    if (!tool) return;
    _toolDamage = static_cast<int>(tool->GetEffectValue(EffectType::DurabilityConsumption));
    const std::string takenId = tool->GetEffectValueStr(EffectType::GatheringResourceId);
    const int amount = static_cast<int>(tool->GetEffectValue(EffectType::GatheringAmount));
    if (!gameData) return;
    for (const ItemProfile* profile : gameData->Items()) {
        if (!profile || profile->Id() != takenId) continue;
        Item plain(profile, amount);
        // The yield enters the stock as the class its profile calls for (a tool, a food...).
        if (ItemPtr item = ItemInventory::CreateItem(plain, gameData)) _takenItems.push_back(std::move(item));
        // Only the first profile with the id counts, even if no item could be created from it.
        break;
    }
}

ServerMiningInfo ResourceMiningInfo::Serialize() const {
    ServerMiningInfo record;
    // An empty id stands for no tool, and Deserialize reads it back as null.
    record.RequiredItemId = _requiredTool ? _requiredTool->Id() : std::string();
    for (const ItemPtr& item : _takenItems) {
        // Items that do not implement this serializer are left out of the record.
        if (const auto* serializer = dynamic_cast<const ISerializer<ServerPlayerItem>*>(item.get())) {
            record.TakedItems.push_back(serializer->Serialize());
        }
    }
    record.ToolDamage = _toolDamage;
    return record;
}

void ResourceMiningInfo::Deserialize(const ServerMiningInfo& record, const SerializerParams& prms) {
    const IItemProfiles* profiles = prms.itemProfiles ? prms.itemProfiles : prms.gameData;
    _toolDamage = record.ToolDamage;
    _requiredTool = nullptr;
    if (profiles && !record.RequiredItemId.empty()) {
        // An id that names something other than equipment gives null here, the same as having no
        // tool.
        _requiredTool = dynamic_cast<const EquipmentItemProfile*>(profiles->GetItemProfile(record.RequiredItemId));
    }
    // Emptied first, so that reading into a used info does not add to its old items.
    _takenItems.clear();
    for (const ServerPlayerItem& saved : record.TakedItems) {
        const ItemProfile* profile = profiles ? profiles->GetItemProfile(saved.Id) : nullptr;
        if (profile) {
            _takenItems.push_back(std::make_shared<Item>(profile, saved.Amount));
            continue;
        }
        // Kept under its saved id, so the order writes it back as it was read.
        engine::Log::Error("Mining info names an unknown item: " + saved.Id);
        ServerPlayerItem plain;
        plain.Class = std::string(Item::kClassName);
        plain.Id = saved.Id;
        plain.Amount = saved.Amount;
        auto item = std::make_shared<Item>();
        plain.UniqId = item->UniqId();
        // The caller's parameters are const, so a copy carries the profiles chosen above, which
        // may be the game data standing in for missing item profiles.
        SerializerParams itemPrms = prms;
        itemPrms.itemProfiles = profiles;
        item->Deserialize(plain, itemPrms);
        _takenItems.push_back(std::move(item));
    }
}

std::string ResourceMiningInfos::Serialize() const {
    std::vector<ServerMiningInfo> records;
    records.reserve(_infos.size());
    for (const ResourceMiningInfo& info : _infos) records.push_back(info.Serialize());
    return WriteMiningInfos(records);
}

} // namespace game
