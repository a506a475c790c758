#pragma once
#include <memory>
#include <vector>

#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerOffersInfo.h"

namespace game {

class Item;
struct CastleRepairPhase;

// The player's progress in one repair phase of the castle: one item per resource the phase
// needs, in the same order, its amount what has been handed over so far.
class RepairPhaseInfo : public ISerializer<ServerPlayerCastleRepairPhaseInfo> {
public:
    const std::vector<std::shared_ptr<Item>>& AppliedItems() const { return _appliedItems; }

    // Nothing handed over yet: each needed resource at amount 0, under a new unique id.
    void FirstSetup(const CastleRepairPhase& repPhase);

    // save record
    ServerPlayerCastleRepairPhaseInfo Serialize() const override;
    // Plain items whatever class a record names (needs prms.itemProfiles).
    void Deserialize(const ServerPlayerCastleRepairPhaseInfo& record, const SerializerParams& prms) override;

private:
    std::vector<std::shared_ptr<Item>> _appliedItems;
};

} // namespace game
