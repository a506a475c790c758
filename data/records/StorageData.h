#pragma once
#include "data/records/BuildingData.h"

namespace game {

// The record of a storage building, kept in the profile's own list of storages and saved with
// the building mapping. The storage building is saved under Buildings as well, and that record
// is the one upgrades change.
class StorageData : public BuildingData {
public:
    StorageData() = default;
    explicit StorageData(const BuildingProfile* bProfile) : BuildingData(bProfile) {}
    explicit StorageData(const IBuilding* building) : BuildingData(building, BuildingViewMode::Normal) {}
};

} // namespace game
