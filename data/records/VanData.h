#pragma once
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerOffersInfo.h"

namespace game {

class IPlayerData;

// The player's van: locked until it is repaired once, then upgraded level by level (level 0 is
// the repaired van). Nothing locks it again or lowers its level.
class VanData : public ISerializer<ServerPlayerVanInfo> {
public:
    int Level() const { return _level; }

    // True once the van is repaired: by RepairVanNow, or found so the first time its camp object
    // is seen in a state above 0. Once true it stays true.
    bool VanIsUnlocked(const IPlayerData& playerData);
    void RepairVanNow() { _unlocked = true; }
    void UpgradeNow() { ++_level; }

    // save record
    ServerPlayerVanInfo Serialize() const override { return {_unlocked, _level}; }
    void Deserialize(const ServerPlayerVanInfo& record, const SerializerParams& prms) override;

private:
    bool _unlocked = false;
    int _level = 0;
};

} // namespace game
