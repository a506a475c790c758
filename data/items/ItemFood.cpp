/*
 * Adds a portion count to the plain item. The count takes part in equality, so stacks with
 * different portions left stay apart, and it travels in the save record as a named parameter.
 */
#include "data/items/ItemFood.h"

#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/ItemConstants.h"
#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"

namespace game {

ItemFood::ItemFood(const FoodItemProfile* profile, int count)
    : Item(profile, count), _usingValue(profile ? profile->MaxUsingLimit() : 0) {}

bool ItemFood::UseNow(int decValue) {
    // Using 5 of 3 remaining portions leaves 0 and returns true; the next call finds 0 and returns
    // false.
    if (_usingValue == 0) return false;
    _usingValue = _usingValue > decValue ? _usingValue - decValue : 0;
    return true;
}

bool ItemFood::Equal(const IItem* item, bool ignoreAmount) const {
    // The base check comes first and rejects null, other profiles and other classes.
    if (!Item::Equal(item, ignoreAmount)) return false;
    auto* food = dynamic_cast<const ItemFood*>(item);
    return food && food->_usingValue == _usingValue;
}

ServerPlayerItem ItemFood::Serialize() const {
    ServerPlayerItem record = Item::Serialize();
    record.Parameters = {{std::string(SERVER_FIELD_NAME_USING), std::to_string(_usingValue)}};
    return record;
}

void ItemFood::Deserialize(const ServerPlayerItem& record, const SerializerParams& prms) {
    Item::Deserialize(record, prms);
    // Sets the full limit first, as the value for a record that lacks the parameter. The constant
    // covers an item whose profile is null or of neither kind.
    if (auto* food = dynamic_cast<const FoodItemProfile*>(ItemProfile())) {
        _usingValue = food->MaxUsingLimit();
    } else if (auto* equipment = dynamic_cast<const EquipmentItemProfile*>(ItemProfile())) {
        _usingValue = equipment->MaxUsingLimit();
    } else {
        _usingValue = Constants::ITEM_FOOD_USING_MAX_LIMIT;
    }
    if (const std::string* value = FindParameter(record, SERVER_FIELD_NAME_USING)) {
        // A parameter that is present but unreadable gives 0, not the full limit chosen above.
        std::optional<int> parsed = engine::ParseInt(*value);
        if (!parsed) {
            engine::Log::Warning("Food " + record.Id + " was saved with the portions '" + *value + "'; it reads as 0");
        }
        _usingValue = parsed.value_or(0);
    }
}

} // namespace game
