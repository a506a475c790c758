/*
 * Answers the lookups of the generated location: which scheme serves a tile type, which entry a
 * random draw picks and which object counts a tier has. The results point into the profile's own
 * vectors, so changing those vectors can invalidate them.
 */
#include "data/items/LocationGeneration2Profile.h"

#include <algorithm>

namespace game {

bool TinyObjectsTileInfo::Serves(LocationResourceType type) const {
    return std::find(TileResType.begin(), TileResType.end(), type) != TileResType.end();
}

// With shares of 30 and 50, a draw of 0.6 passes the first entry, becomes 0.3 and takes the
// second; 0.9 passes both and goes to the fallback loop.
const TinyObjectData* TinyObjectsTileInfo::GetDataForProbability(float p) const {
    for (const TinyObjectData& entry : ObjectData) {
        const float share = static_cast<float>(entry.Probability) / 100.f;
        if (p <= share) return &entry;
        p -= share;
    }
    // Shares that add up to less than a whole leave the top of the draws to nobody; the designer
    // meant something to stand there all the same.
    for (auto it = ObjectData.rbegin(); it != ObjectData.rend(); ++it) {
        if (!it->Prefabs.empty()) return &*it;
    }
    return nullptr;
}

const BigObjectTiersData* BigObjectsTileInfo::ForTier(TileTier tier) const {
    for (const BigObjectTiersData& data : TiersData) {
        if (std::find(data.Tiers.begin(), data.Tiers.end(), tier) != data.Tiers.end()) return &data;
    }
    return nullptr;
}

const TinyObjectsTileInfo* LocationGeneration2Profile::TinySchemeFor(LocationResourceType type) const {
    for (const TinyObjectsTileInfo& info : TileSchemesForTinyObjects) {
        if (info.Serves(type)) return &info;
    }
    // A second pass, so that a scheme naming the type wins even when a Neutral one stands before
    // it in the list.
    for (const TinyObjectsTileInfo& info : TileSchemesForTinyObjects) {
        if (info.Serves(LocationResourceType::Neutral)) return &info;
    }
    return nullptr;
}

const BigObjectsTileInfo* LocationGeneration2Profile::BigSchemeFor(LocationResourceType type) const {
    for (const BigObjectsTileInfo& info : TileSchemesForBigObjects) {
        if (info.Serves(type)) return &info;
    }
    return nullptr;
}

} // namespace game
