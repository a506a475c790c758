/*
 * Applies the stack limits of one storage level to the shared item profiles, so a change reaches
 * whatever reads those profiles.
 */
#include "data/items/StorageDataProfile.h"

#include "data/items/ItemProfile.h"

namespace game {

bool StorageDataProfile::ApplyStorageLevel(int storageLevel) const {
    for (const StorageLevelParameters& level : LevelParameters) {
        if (level.StorageLevel != storageLevel) continue;
        bool changed = false;
        for (const ItemChangingParameters& parameters : level.ItemsChangingParameters) {
            for (ItemProfile* profile : parameters.Items) {
                // SetupFrom runs for each listed profile, also after a change was found; null
                // entries are passed over.
                if (profile && profile->SetupFrom(parameters)) changed = true;
            }
        }
        return changed;
    }
    return false;
}

} // namespace game
