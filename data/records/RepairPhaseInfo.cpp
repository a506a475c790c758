/*
 * Tracks what has been handed over for a castle repair phase. A new phase begins with FirstSetup,
 * a saved one with Deserialize; both clear the list first.
 */
#include "data/records/RepairPhaseInfo.h"

#include "data/items/Item.h"
#include "data/records/CastleDataProfile.h"

namespace game {

void RepairPhaseInfo::FirstSetup(const CastleRepairPhase& repPhase) {
    _appliedItems.clear();
    for (const auto& need : repPhase.NeedResources) {
        // An empty entry in the design table gets no applied item.
        if (!need) continue;
        // The copy gets a new unique id.
        _appliedItems.push_back(std::make_shared<Item>(*need, 0));
    }
}

ServerPlayerCastleRepairPhaseInfo RepairPhaseInfo::Serialize() const {
    ServerPlayerCastleRepairPhaseInfo record;
    // No null check is needed: both ways of filling the list add only items just created.
    for (const auto& item : _appliedItems) record.UsedItems.push_back(item->Serialize());
    return record;
}

void RepairPhaseInfo::Deserialize(const ServerPlayerCastleRepairPhaseInfo& record, const SerializerParams& prms) {
    _appliedItems.clear();
    for (const ServerPlayerItem& itemRecord : record.UsedItems) {
        auto item = std::make_shared<Item>();
        item->Deserialize(itemRecord, prms);
        _appliedItems.push_back(std::move(item));
    }
}

} // namespace game
