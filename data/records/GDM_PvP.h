#pragma once
#include "data/records/GameDataModuleBase.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"

namespace game {

// The player-versus-player settings: scans, the rating formula, opponents' battle power and the
// names of the generated rows of the ratings table.
class GDM_PvP : public GameDataModuleBase {
public:
    int MaxCountScanOpponents = 0;
    int RestoreOneScanInSeconds = 0;   // the design data refuses 0: scans are restored per whole period
    int StartEnemyBattlePower = 0;
    int RewardSlotsPerCharOnStart = 0;
    engine::Vector2Int WinRewardFreeSlotsMinMax;
    // rating change: integer part of Constant_k * e^(-rating / Constant_C); Constant_C is above 0
    float Constant_k = 0.f;
    float Constant_C = 0.f;
    float BattlePowerWinPercent = 0.f;    // share of the enemies' battle power added after a win
    float BattlePowerLosePercent = 0.f;   // and taken off after a loss
    // One name per line; a line's last tab-separated field is the name.
    engine::TextAssetRef FakeNamesList;
};

} // namespace game
