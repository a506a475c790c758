/*
 * Fills the location profile from its design-data node and checks it on the way. Small and big
 * schemes share ReadTinyInfo for their tile types and weighted entries; big ones then add their
 * counts by tier. Problems are reported on the node that holds the key, and Finish is called on
 * each array element after its last read. Schemes are appended to the profile, so it should arrive
 * with empty lists.
 */
#include "data/items/LocationGeneration2ProfileReader.h"

#include <string>

#include "data/items/DesignDataReader.h"
#include "data/items/LocationGeneration2Profile.h"
#include "engine/assets/Assets.h"

namespace game {

namespace {

template <class E>
std::vector<E> ReadEnumList(DesignDataNode& node, std::string_view key) {
    std::vector<E> values;
    for (const std::string& name : node.StringArray(key)) {
        E value{};
        // An unknown name is reported and left out, so the list can come back shorter than the
        // array, or empty.
        if (engine::ParseEnum(name, value)) values.push_back(value);
        else node.Error(key, "'" + name + "' is not a known value");
    }
    return values;
}

void ReadTinyInfo(DesignDataNode& node, TinyObjectsTileInfo& info) {
    info.TileResType = ReadEnumList<LocationResourceType>(node, "TileResType");
    // Checked on the parsed list, so a scheme whose names are all unknown is reported here as
    // well.
    if (info.TileResType.empty()) node.Error("TileResType", "a scheme serves at least one tile type");
    int sum = 0;
    for (DesignDataNode& entry : node.Array("ObjectData")) {
        TinyObjectData data;
        entry.Read("Probability", data.Probability);
        // Needed besides the sum check: 120 and -20 add up to 100 and would pass that one.
        if (data.Probability < 0) entry.Error("Probability", "must not be negative");
        for (const std::string& path : entry.StringArray("Prefabs")) {
            if (!engine::Assets::TemplateExists(path)) entry.Error("Prefabs", "there is no template '" + path + "'");
            else data.Prefabs.emplace_back(path);
        }
        entry.Finish();
        sum += data.Probability;
        info.ObjectData.push_back(std::move(data));
    }
    // The sum starts at 0, so a scheme without entries is reported too. GetDataForProbability
    // walks these shares over draws from 0 to 1, and only a sum of 100 covers them exactly.
    if (sum != 100) node.Error("ObjectData", "the percentages add up to " + std::to_string(sum) + ", not 100");
}

} // namespace

void ReadLocationGeneration2Profile(DesignDataNode& root, LocationGeneration2Profile& profile) {
    root.Read("TinyObjectCountRange", profile.TinyObjectCountRange);
    if (profile.TinyObjectCountRange.x < 0 || profile.TinyObjectCountRange.y < profile.TinyObjectCountRange.x) {
        root.Error("TinyObjectCountRange", "needs 0 <= x <= y");
    }
    bool neutral = false;
    for (DesignDataNode& n : root.Array("TileSchemesForTinyObjects")) {
        TinyObjectsTileInfo info;
        ReadTinyInfo(n, info);
        n.Finish();
        // Must come before the move below, which takes the tile types out of info.
        neutral = neutral || info.Serves(LocationResourceType::Neutral);
        profile.TileSchemesForTinyObjects.push_back(std::move(info));
    }
    // Rectangles without a tile, and tile types no scheme names, take the Neutral scheme.
    if (!neutral) root.Error("TileSchemesForTinyObjects", "one scheme must serve Neutral");
    // No Neutral scheme is demanded here, because BigSchemeFor has no fallback and returns null
    // for a type that is not served.
    for (DesignDataNode& n : root.Array("TileSchemesForBigObjects")) {
        BigObjectsTileInfo info;
        // BigObjectsTileInfo derives from the tiny scheme, so the shared reader fills its base
        // part.
        ReadTinyInfo(n, info);
        for (DesignDataNode& tier : n.Array("TiersData")) {
            BigObjectTiersData data;
            data.Tiers = ReadEnumList<TileTier>(tier, "Tiers");
            tier.Read("CountObjectsRange", data.CountObjectsRange);
            // Equal ends are allowed: both are included, so 2 and 2 means exactly two objects.
            if (data.CountObjectsRange.x < 0 || data.CountObjectsRange.y < data.CountObjectsRange.x) {
                tier.Error("CountObjectsRange", "needs 0 <= x <= y");
            }
            tier.Finish();
            info.TiersData.push_back(std::move(data));
        }
        n.Finish();
        profile.TileSchemesForBigObjects.push_back(std::move(info));
    }
}

} // namespace game
