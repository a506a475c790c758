#pragma once
#include <vector>

#include "data/items/DesignItems.h"
#include "data/records/GameDataModuleBase.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"

namespace game {

// One van level. The entry at the van's level describes the van as it is; the entry at level + 1
// describes the next upgrade.
struct VanLevelParameters {
    int UpgradeNowPrice = 10;                        // coins to finish the upgrade to this level at once
    int NeedPlayerLevel = 0;                         // player level the upgrade to this level needs
    float OrderTime = 1.f;                           // seconds of the upgrade order to this level
    DesignItems NeedResources;                       // what the upgrade to this level consumes
    engine::SpriteRef Icon;                          // the van at this level, and the upgrade order's icon
    engine::Vector2Int AreaSizeForBuildings;         // building area shown in the van popup
    int AdvMapViewRadius = 0;                        // how far the van sees on the adventure map
    engine::Vector2Int ConsideAdvMapCellsRadiusForCamp;  // the camp's extent around the van, in map cells
};

// The van's table, indexed by van level (level 0 is the repaired van).
class GDM_Van : public GameDataModuleBase {
public:
    const std::vector<VanLevelParameters>& LevelParameters() const { return _levelParameters; }

    void SetLevelParameters(std::vector<VanLevelParameters> value) { _levelParameters = std::move(value); }

private:
    std::vector<VanLevelParameters> _levelParameters;
};

} // namespace game
