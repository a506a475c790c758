#pragma once
#include "data/items/Item.h"

namespace game {

class EquipmentItemProfile;
class ItemInventory;

// Anything that wears: tools, clothes, weapons, armour. Its durability falls with use; a worn-out
// tool (durability 0) is still an item, only no longer of use.
class ItemTool : public Item {
public:
    static constexpr std::string_view kClassName = RecordClassNames::ItemTool;
    static constexpr std::string_view SERVER_FIELD_NAME_USING = "using_value";

    ItemTool() = default;
    // A new tool at the profile's full durability.
    ItemTool(const EquipmentItemProfile* profile, int count);

    float UsingValue() const { return _usingValue; }
    // Wears the tool by `dmg`, not below 0; false (and no change) when it was already worn out.
    bool DamageNow(float dmg);

    bool Equal(const IItem* item, bool ignoreAmount) const override;
    std::string_view GetMyClassName() const override { return kClassName; }
    ServerPlayerItem Serialize() const override;
    void Deserialize(const ServerPlayerItem& record, const SerializerParams& prms) override;

private:
    friend class ItemInventory;   // gives converted design items a fresh item's wear

    float _usingValue = 0.f;
};

} // namespace game
