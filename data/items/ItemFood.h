#pragma once
#include "data/items/Item.h"

namespace game {

class FoodItemProfile;
class ItemInventory;

// Food: its portions are eaten one feeding at a time.
class ItemFood : public Item {
public:
    static constexpr std::string_view kClassName = RecordClassNames::ItemFood;
    static constexpr std::string_view SERVER_FIELD_NAME_USING = "using_value";

    ItemFood() = default;
    // A new food item with the profile's full portions.
    ItemFood(const FoodItemProfile* profile, int count);

    int UsingValue() const { return _usingValue; }
    // Eats `decValue` portions, not below 0; false (and no change) when none were left.
    bool UseNow(int decValue);

    bool Equal(const IItem* item, bool ignoreAmount) const override;
    std::string_view GetMyClassName() const override { return kClassName; }
    ServerPlayerItem Serialize() const override;
    void Deserialize(const ServerPlayerItem& record, const SerializerParams& prms) override;

private:
    friend class ItemInventory;   // gives converted design items a fresh item's portions

    int _usingValue = 0;
};

} // namespace game
