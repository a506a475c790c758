#pragma once
#include <vector>

namespace game {

class ItemProfile;

// The stack limit that some item profiles get at one storage level.
struct ItemChangingParameters {
    std::vector<ItemProfile*> Items;   // shared design records
    int MaxCountInSlot = 1;
};

// The stack limits of one level of the storage building.
struct StorageLevelParameters {
    int StorageLevel = 0;   // compared with the storage building's saved level
    std::vector<ItemChangingParameters> ItemsChangingParameters;
};

// The design record of the storage levels: as the storage building grows, stacks grow.
struct StorageDataProfile {
    std::vector<StorageLevelParameters> LevelParameters;

    // Gives the profiles the limits of the first level row that equals `storageLevel`; a profile
    // that the row does not list keeps the limit it had. True when any limit changed; false too
    // when no row has that level.
    bool ApplyStorageLevel(int storageLevel) const;
};

} // namespace game
