#pragma once
#include "engine/math/Vector.h"
#include "engine/reflect/Fields.h"

namespace game {

// What a map tile's generated camp location is rich in; saved as its number.
enum class LocationResourceType {
    Neutral = 0,
    Wood = 1,
    Stone = 2,
    Boar = 3,
    CharcoalBurning = 4,
    Bush = 5,
    AbandonedMine = 6,
    Well = 7,
    Ruins = 8,
    Stump = 9,
    CopperMine = 10,
    RuinsOnLoc = 11,
    BrokenBridge = 12,
};

// How hard a map tile's location is; saved as its number.
enum class TileTier {
    Tier1 = 0,
    Tier2 = 1,
    Tier3 = 2,
};

// One tile of the adventure map, as its saved record (TileMapData) takes it.
class IMapTile {
public:
    virtual ~IMapTile() = default;

    // The tile's world x and z in tenths of a unit, truncated toward zero: the key of its record.
    virtual engine::Vector2Int MyIntPos() const = 0;
    virtual game::LocationResourceType LocResType() const = 0;
    virtual game::TileTier Tier() const = 0;
    // -1 when the tile has no custom location.
    virtual int CustomLocationIndex() const = 0;
};

} // namespace game

template <>
struct engine::EnumNames<game::LocationResourceType> {
    using E = game::LocationResourceType;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Neutral, "Neutral"},
        {E::Wood, "Wood"},
        {E::Stone, "Stone"},
        {E::Boar, "Boar"},
        {E::CharcoalBurning, "CharcoalBurning"},
        {E::Bush, "Bush"},
        {E::AbandonedMine, "AbandonedMine"},
        {E::Well, "Well"},
        {E::Ruins, "Ruins"},
        {E::Stump, "Stump"},
        {E::CopperMine, "CopperMine"},
        {E::RuinsOnLoc, "RuinsOnLoc"},
        {E::BrokenBridge, "BrokenBridge"},
    };
};

template <>
struct engine::EnumNames<game::TileTier> {
    using E = game::TileTier;
    static constexpr engine::EnumEntry<E> entries[] = {{E::Tier1, "Tier1"}, {E::Tier2, "Tier2"}, {E::Tier3, "Tier3"}};
};
