#pragma once
#include <string>

#include "data/items/ItemEnums.h"
#include "data/saves/RecordClassNames.h"
#include "engine/assets/AssetRef.h"

namespace game {

struct ItemChangingParameters;

// The design record of one kind of item: id, kind, texts, icon, stack limit. Owned by the design
// data and shared by every item, slot and recipe that names it; the only value that changes at
// run time is the stack limit, which follows the storage building's level.
class ItemProfile {
public:
    // The columns of the authors' source table these records are filled from.
    enum class SourceTableColumn { Id = 2, NameId = 3, DescId = 4, Folder = 5, MaxAmountInSlot = 6, UsingValue = 7 };

    ItemProfile() = default;
    virtual ~ItemProfile() = default;
    ItemProfile(const ItemProfile&) = delete;
    ItemProfile& operator=(const ItemProfile&) = delete;

    // design record
    // The class of this profile's items, as written in their save records.
    const std::string& Class() const { return _class; }
    const std::string& Id() const { return _id; }
    ItemType Type() const { return _type; }
    const engine::SpriteRef& IconSprite() const { return _iconSprite; }
    const std::string& Name() const { return _name; }                 // text id
    const std::string& Description() const { return _description; }   // text id
    int MaxAmountInSlot() const { return _maxAmountInSlot; }           // at least 1
    int TextSpriteNumber() const { return _textSpriteNumber; }
    bool IsCraftable() const { return _isCraftable; }
    int CraftNowPrice() const { return _craftNowPrice; }               // coins for one unit

    // stack limit by storage level
    // Takes the parameters' limit when it differs; true when it changed.
    virtual bool SetupFrom(const ItemChangingParameters& prms);

    // filled by the design-data loader
    void SetClass(std::string value) { _class = std::move(value); }
    void SetId(std::string value) { _id = std::move(value); }
    void SetType(ItemType value) { _type = value; }
    void SetIconSprite(engine::SpriteRef value) { _iconSprite = std::move(value); }
    void SetName(std::string value) { _name = std::move(value); }
    void SetDescription(std::string value) { _description = std::move(value); }
    // A limit below 1 is taken as 1: slots are made one limit at a time.
    void SetMaxAmountInSlot(int value);
    void SetTextSpriteNumber(int value) { _textSpriteNumber = value; }
    void SetIsCraftable(bool value) { _isCraftable = value; }
    void SetCraftNowPrice(int value) { _craftNowPrice = value; }

protected:
    explicit ItemProfile(ItemType type) : _type(type) {}

private:
    std::string _class = std::string(RecordClassNames::Item);
    std::string _id;   // "id-item-...", unique in the design data
    ItemType _type = ItemType::Resource;
    engine::SpriteRef _iconSprite;
    std::string _name;
    std::string _description;
    int _maxAmountInSlot = 1;
    int _textSpriteNumber = 0;
    bool _isCraftable = false;
    int _craftNowPrice = 10;
};

// An item that stands for a character: owning it grants that character.
class ItemProfileCharacter : public ItemProfile {
public:
    const std::string& CharacterId() const { return _characterId; }
    void SetCharacterId(std::string value) { _characterId = std::move(value); }

private:
    std::string _characterId;
};

} // namespace game
