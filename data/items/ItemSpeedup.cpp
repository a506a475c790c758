/*
 * Adds the speed-up type to what ItemTool saves and loads: it travels by name, as one more
 * parameter of the record the base class makes.
 */
#include "data/items/ItemSpeedup.h"

#include "data/items/EquipmentItemProfile.h"
#include "engine/platform/Log.h"

namespace game {

// A null profile gives Universal here and durability 0 in the base.
ItemSpeedup::ItemSpeedup(const SpeedupItemProfile* profile, int count)
    : ItemTool(profile, count), _speedupType(profile ? profile->SpeedupType() : game::SpeedupType::Universal) {}

ServerPlayerItem ItemSpeedup::Serialize() const {
    ServerPlayerItem record = ItemTool::Serialize();
    record.Parameters.push_back({std::string(SERVER_FIELD_NAME_SPEEDUP_TYPE), std::string(engine::EnumName(_speedupType))});
    return record;
}

void ItemSpeedup::Deserialize(const ServerPlayerItem& record, const SerializerParams& prms) {
    ItemTool::Deserialize(record, prms);
    // Reset before the lookup, so a record without the parameter does not leave the type this
    // object held earlier.
    _speedupType = game::SpeedupType::Universal;
    if (const std::string* value = FindParameter(record, SERVER_FIELD_NAME_SPEEDUP_TYPE)) {
        // There is one kind of speed-up; an unknown name (a damaged or newer file) is taken as it.
        if (!engine::ParseEnum(*value, _speedupType)) {
            engine::Log::Warning("Speed-up " + record.Id + " was saved with the type '" + *value +
                                 "'; it reads as Universal");
        }
    }
}

} // namespace game
