#pragma once
#include <vector>

#include "data/records/RepairPhaseInfo.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerOffersInfo.h"

namespace game {

class IRecordProfiles;

// The player's castle: which repair phase is being worked on and what each phase has been
// given. The last phase stays active once reached.
class CastleData : public ISerializer<ServerPlayerCastleInfo> {
public:
    bool Unlocked() const { return _unlocked; }   // saved and read back; the game never changes it
    int ActivePhaseIndex() const { return _activePhaseIndex; }
    // One per design phase once set up; empty before.
    std::vector<RepairPhaseInfo>& RepairPhasesInfo() { return _repairPhasesInfo; }
    const std::vector<RepairPhaseInfo>& RepairPhasesInfo() const { return _repairPhasesInfo; }
    // The record of the active phase; null before set-up or when a saved index lies outside.
    RepairPhaseInfo* ActivePhaseInfo();

    // One new phase record per phase of the design table.
    void FirstSetup(const IRecordProfiles& gameData);
    // On to the next phase when there is one; false (and no change) on the last.
    bool IncrementActivePhase();

    // save record
    ServerPlayerCastleInfo Serialize() const override;
    // A record without phases leaves the phase records as they were.
    void Deserialize(const ServerPlayerCastleInfo& record, const SerializerParams& prms) override;

private:
    bool _unlocked = false;
    int _activePhaseIndex = 0;
    std::vector<RepairPhaseInfo> _repairPhasesInfo;
};

} // namespace game
