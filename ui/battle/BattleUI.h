/*
 * Declares the battle screen as a scene component that is also an IBattleUI, so battle code can
 * drive it through the interface while the template's buttons call its press handlers. Calls come
 * in through Setup, SetupArmiesInfo and SetMode, and the player's decisions go out through two
 * events.
 */
#pragma once
#include <vector>

#include "battle/IBattleUI.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class CharacterInfoIconView;
class IPlayerData;
class IUISystem;
class ObjectSelectorBattle;
class RewardItemView;

// The battle's head-up display: both armies' icons and battle power, the boss's bar, the start
// button of the placement and the results panel (victory or defeat, the units, on a win the
// rewards) whose close button ends the battle.
class BattleUI : public engine::Component, public IBattleUI {
public:
    // IBattleUI
    void Setup(BattleController* battleController, CameraController2* battleCamera) override;
    void SetupArmiesInfo(const std::vector<UnitController*>& myUnits, const std::vector<UnitController*>& enemies) override;
    // The win flag matters only for the results mode, and each call with that mode builds the rows
    // afresh.
    void SetMode(BattleButtonsMode mode, bool youWin) override;
    // Null when the template sets no boss bar, so callers have to check.
    BattleUnitHealthLine* BossHealthLine() const override { return _bossHealthLine.Get(); }
    void SetShown(bool shown) override;
    // Hands out the member itself, so subscribers attach directly to this component's event and
    // the reference lasts no longer than the component.
    engine::Event<>& OnBattleStart() override { return _onBattleStart; }
    engine::Event<>& OnBattleIsFinished() override { return _onBattleIsFinished; }

    // buttons
    void OnPressedButtonBattleStart();
    void OnPressedButtonBattleIsFinished();

    BattleButtonsMode Mode() const { return _mode; }

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    void ClearResults();
    void BuildResults(bool youWin);

    // Both services are filled by Inject and may be null.
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IUISystem> uiSystem;
    engine::Event<> _onBattleStart;
    engine::Event<> _onBattleIsFinished;
    engine::Ref<ObjectSelectorBattle> _objectSelector;
    engine::Ref<engine::GameObject> buttonBattleStart;
    engine::Ref<engine::GameObject> resultsPopup;
    engine::Ref<engine::GameObject> _victoryObject;
    engine::Ref<engine::GameObject> _defeatObject;
    engine::Ref<engine::GameObject> _rewardsGroup;
    // The three templates are copied once per row or cell of the results.
    engine::Ref<CharacterInfoIconView> _playerCharacterBattleViewTemplate;
    engine::Ref<CharacterInfoIconView> _enemyUnitInfoTemplate;
    engine::Ref<RewardItemView> _rewardItemTemplate;
    engine::Ref<engine::Image> _playerIcon;
    engine::Ref<engine::Text> _playerBattlePower;
    engine::Ref<engine::Image> _enemyIcon;
    engine::Ref<engine::Text> _enemyBattlePower;
    engine::Ref<engine::GameObject> _uiToHide;
    engine::Ref<BattleUnitHealthLine> _bossHealthLine;
    // The objects made for the current results, kept so that ClearResults can destroy them.
    std::vector<engine::Ref<engine::GameObject>> _yourUnitInfos;
    std::vector<engine::Ref<engine::GameObject>> _enemyUnitInfos;
    std::vector<engine::Ref<engine::GameObject>> _rewardItems;
    // Null until Setup stores it; without it the results list neither foes nor rewards.
    engine::Ref<BattleController> _battleController;
    BattleButtonsMode _mode = BattleButtonsMode::Nothing;
};

} // namespace game
