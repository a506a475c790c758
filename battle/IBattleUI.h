#pragma once
#include <vector>

#include "engine/rx/Event.h"

namespace game {

class BattleController;
class BattleUnitHealthLine;
class CameraController2;
class UnitController;

// What the battle screen shows, by the battle's states.
enum class BattleButtonsMode { Nothing = 0, ReposMyUnits = 1, BattleProcess = 2, ShowResults = 3 };

// The battle screen as the battle controller and its states drive it; the screen itself is a
// component of the battle scene's UI (ui/battle/BattleUI).
class IBattleUI {
public:
    virtual ~IBattleUI() = default;

    virtual void Setup(BattleController* battleController, CameraController2* battleCamera) = 0;
    virtual void SetupArmiesInfo(const std::vector<UnitController*>& myUnits, const std::vector<UnitController*>& enemies) = 0;
    virtual void SetMode(BattleButtonsMode mode, bool youWin) = 0;
    virtual BattleUnitHealthLine* BossHealthLine() const = 0;
    // shown while the battle runs, hidden when its results are closed
    virtual void SetShown(bool shown) = 0;

    // the start button of the placement, the close button of the results
    virtual engine::Event<>& OnBattleStart() = 0;
    virtual engine::Event<>& OnBattleIsFinished() = 0;
};

} // namespace game
