/*
 * Keeps the castle's repair progress as a list of phase records and an index into it. FirstSetup
 * makes the list from the design table, Deserialize restores it from a save, and
 * IncrementActivePhase moves the index along it.
 */
#include "data/records/CastleData.h"

#include "data/records/CastleDataProfile.h"
#include "data/records/IRecordProfiles.h"

namespace game {

RepairPhaseInfo* CastleData::ActivePhaseInfo() {
    // Deserialize takes the saved index unchecked, so both ends are tested here before it is used.
    if (_activePhaseIndex < 0 || _activePhaseIndex >= static_cast<int>(_repairPhasesInfo.size())) return nullptr;
    return &_repairPhasesInfo[_activePhaseIndex];
}

void CastleData::FirstSetup(const IRecordProfiles& gameData) {
    const auto& phases = gameData.CastleDataProfile().RepairPhases;
    std::vector<RepairPhaseInfo> infos(phases.size());
    for (size_t i = 0; i < phases.size(); ++i) infos[i].FirstSetup(phases[i]);
    // The whole list is replaced, so a pointer got earlier from ActivePhaseInfo must not be used
    // afterwards.
    _repairPhasesInfo = std::move(infos);
}

bool CastleData::IncrementActivePhase() {
    // With three phases, index 1 moves to 2; at 2 the test is 3 >= 3 and nothing changes.
    if (_activePhaseIndex + 1 >= static_cast<int>(_repairPhasesInfo.size())) return false;
    ++_activePhaseIndex;
    return true;
}

ServerPlayerCastleInfo CastleData::Serialize() const {
    ServerPlayerCastleInfo record;
    record.Unlocked = _unlocked;
    record.ActivePhaseIndex = _activePhaseIndex;
    for (const RepairPhaseInfo& phase : _repairPhasesInfo) record.RepairPhases.push_back(phase.Serialize());
    return record;
}

void CastleData::Deserialize(const ServerPlayerCastleInfo& record, const SerializerParams& prms) {
    _unlocked = record.Unlocked;
    _activePhaseIndex = record.ActivePhaseIndex;
    // A file writes a castle never set up as an empty list: there is nothing to take from it.
    if (record.RepairPhases.empty()) return;
    std::vector<RepairPhaseInfo> infos(record.RepairPhases.size());
    for (size_t i = 0; i < infos.size(); ++i) infos[i].Deserialize(record.RepairPhases[i], prms);
    _repairPhasesInfo = std::move(infos);
}

} // namespace game
