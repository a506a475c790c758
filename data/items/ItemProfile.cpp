/*
 * Keeps an item's stack limit at 1 or more, whether it is set directly or taken from a storage
 * level; a smaller value is logged and replaced by 1.
 */
#include "data/items/ItemProfile.h"

#include "data/items/StorageDataProfile.h"
#include "engine/platform/Log.h"

namespace game {

void ItemProfile::SetMaxAmountInSlot(int value) {
    if (value < 1) {
        engine::Log::Warning("Item " + _id + " has a stack limit of " + std::to_string(value) + "; 1 is used");
        value = 1;
    }
    _maxAmountInSlot = value;
}

bool ItemProfile::SetupFrom(const ItemChangingParameters& prms) {
    int limit = prms.MaxCountInSlot;
    if (limit < 1) {
        engine::Log::Warning("A storage level gives item " + _id + " a stack limit of " + std::to_string(limit) +
                             "; 1 is used");
        limit = 1;
    }
    // Compared after the correction, so a level giving 0 to an item already at 1 reports no
    // change.
    if (_maxAmountInSlot == limit) return false;
    _maxAmountInSlot = limit;
    return true;
}

} // namespace game
