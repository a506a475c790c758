#pragma once
#include <span>

namespace game {

class IGameData;
class IItemProfiles;
class IPlayerLogic;
class IOrder2Actor;
class IRecordProfiles;
class ItemInventory;

// What a class needs to resolve the ids of its record when it reads it: the design data for every
// part of the profile but the offers and the shop, and for work orders the player service and the
// order actors.
struct SerializerParams {
    IGameData* gameData = nullptr;
    // The design data's item table (the game data is one), for the records that name item
    // profiles: items, storage slots, equipment, mining infos.
    const IItemProfiles* itemProfiles = nullptr;
    // The design data's other profiles and tables, for the records that name them: characters,
    // buildings, the castle phases, the shop table (the game data is one).
    const IRecordProfiles* recordProfiles = nullptr;
    IPlayerLogic* playerLogic = nullptr;
    std::span<IOrder2Actor* const> actors;
    // The inventory a storage record belongs to, while the inventory reads its storages.
    ItemInventory* inventory = nullptr;
};

// A persistent domain class and its save record: Serialize builds a new record from the object,
// Deserialize fills the object from one.
template <class TRecord>
class ISerializer {
public:
    virtual ~ISerializer() = default;

    virtual TRecord Serialize() const = 0;
    virtual void Deserialize(const TRecord& json, const SerializerParams& prms) = 0;
};

} // namespace game
