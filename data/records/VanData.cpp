/*
 * Works out whether the van is repaired, caching a yes in the flag that is saved with the level.
 */
#include "data/records/VanData.h"

#include "data/records/CustomObjectData.h"
#include "data/saves/IPlayerData.h"

namespace game {

bool VanData::VanIsUnlocked(const IPlayerData& playerData) {
    if (_unlocked) return true;
    for (const CustomObjectData* customObject : playerData.CustomObjects()) {
        if (customObject && customObject->Id() == CustomObjectData::VAN_ID) {
            // State 0 leaves the flag false, so the next call searches again.
            _unlocked = customObject->State() > 0;
            return _unlocked;
        }
    }
    return false;
}

void VanData::Deserialize(const ServerPlayerVanInfo& record, const SerializerParams& /*prms*/) {
    _unlocked = record.Unlocked;
    _level = record.Level;
}

} // namespace game
