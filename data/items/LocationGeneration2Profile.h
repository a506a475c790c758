#pragma once
#include <vector>

#include "data/records/IMapTile.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"

namespace game {

// One weighted entry of a scheme: its share of the draws, in percent, and the templates one of
// which it places.
struct TinyObjectData {
    int Probability = 0;
    std::vector<engine::TemplateRef> Prefabs;
};

// What the small objects of the tiles of some types are made of.
struct TinyObjectsTileInfo {
    std::vector<LocationResourceType> TileResType;
    std::vector<TinyObjectData> ObjectData;

    bool Serves(LocationResourceType type) const;
    // The entries in order, each taking its percentage of [0, 1]: the first whose share holds p.
    // A draw beyond the shares (percentages adding up to less than 100) takes the last entry that
    // has templates, so every draw places something; null only when no entry has any.
    const TinyObjectData* GetDataForProbability(float p) const;
};

// How many big objects a tile of these tiers gets: x to y, both included.
struct BigObjectTiersData {
    std::vector<TileTier> Tiers;
    engine::Vector2Int CountObjectsRange;
};

// What the big objects of the tiles of some types are made of, and how many by tier.
struct BigObjectsTileInfo : TinyObjectsTileInfo {
    std::vector<BigObjectTiersData> TiersData;

    // The first tier entry that lists the tier; null when none does.
    const BigObjectTiersData* ForTier(TileTier tier) const;
};

// The settings of the generated camp location: how many small objects a rectangle gets and the
// schemes of small and big objects by tile type. The design data holds it (LocationGenerator.json).
class LocationGeneration2Profile {
public:
    virtual ~LocationGeneration2Profile() = default;

    // x included, y excluded.
    engine::Vector2Int TinyObjectCountRange{0, 1};
    std::vector<TinyObjectsTileInfo> TileSchemesForTinyObjects;
    std::vector<BigObjectsTileInfo> TileSchemesForBigObjects;

    // The first tiny scheme serving the type, else the first serving Neutral; null when none does.
    const TinyObjectsTileInfo* TinySchemeFor(LocationResourceType type) const;
    // The first big scheme serving the type; null when none does.
    const BigObjectsTileInfo* BigSchemeFor(LocationResourceType type) const;
};

} // namespace game
