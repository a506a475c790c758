/*
 * Gives an item a durability that starts at the profile's limit, falls through DamageNow and is
 * saved as one text parameter of the item's record. Each override runs the Item version first and
 * then handles the durability alone.
 */
#include "data/items/ItemTool.h"

#include <cmath>

#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemConstants.h"
#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"

namespace game {

ItemTool::ItemTool(const EquipmentItemProfile* profile, int count)
    : Item(profile, count), _usingValue(profile ? static_cast<float>(profile->MaxUsingLimit()) : 0.f) {}

bool ItemTool::DamageNow(float dmg) {
    // The exact comparison works because the clamp below stores a plain 0: 5 worn by 8 becomes 0
    // and returns true, and the next call returns false.
    if (_usingValue == 0.f) return false;
    // A NaN would pass the clamp, since NaN < 0 is false, and then stay in the durability through
    // every later subtraction.
    if (!std::isfinite(dmg)) {
        engine::Log::Error("Tool " + ItemId() + " was asked to wear by a value that is not a number");
        return false;
    }
    _usingValue -= dmg;
    if (_usingValue < 0.f) _usingValue = 0.f;
    return true;
}

bool ItemTool::Equal(const IItem* item, bool ignoreAmount) const {
    if (!Item::Equal(item, ignoreAmount)) return false;
    auto* tool = dynamic_cast<const ItemTool*>(item);
    return tool && tool->_usingValue == _usingValue;
}

ServerPlayerItem ItemTool::Serialize() const {
    ServerPlayerItem record = Item::Serialize();
    record.Parameters.push_back({std::string(SERVER_FIELD_NAME_USING), engine::FormatFloat(_usingValue)});
    return record;
}

void ItemTool::Deserialize(const ServerPlayerItem& record, const SerializerParams& prms) {
    Item::Deserialize(record, prms);
    auto* equipment = dynamic_cast<const EquipmentItemProfile*>(ItemProfile());
    // A record without the parameter keeps this full durability, while one with unreadable text
    // ends at 0.
    _usingValue = static_cast<float>(equipment ? equipment->MaxUsingLimit() : Constants::ITEM_TOOL_USING_MAX_LIMIT);
    if (const std::string* value = FindParameter(record, SERVER_FIELD_NAME_USING)) {
        std::optional<float> parsed = engine::ParseFloat(*value);
        if (!parsed) {
            engine::Log::Warning("Tool " + record.Id + " was saved with the durability '" + *value + "'; it reads as 0");
        }
        _usingValue = parsed.value_or(0.f);
    }
}

} // namespace game
