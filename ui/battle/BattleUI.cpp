/*
 * Drives what the player sees during a battle and hands the player's button presses back as
 * events. Setup comes first: it resolves the services, stores the battle controller and links the
 * selector with the camera. After that SetMode decides what is visible, and in the results mode it
 * has BuildResults copy rows from the templates, taking units from the player data and foes and
 * rewards from the stored controller. The rows live in three lists that ClearResults empties, so a
 * second battle or a repeated results call starts from nothing.
 */
#include "ui/battle/BattleUI.h"

#include "battle/BattleController.h"
#include "battle/BattleUnitHealthLine.h"
#include "battle/BattleUnitPlaceController.h"
#include "battle/UnitController.h"
#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "core/camera/CameraController2.h"
#include "data/items/CharacterProfile.h"
#include "data/items/MobProfile.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/RewardItemView.h"
#include "ui/ScreenHelpers.h"
#include "ui/character/CharacterInfoIconView.h"

namespace game {

namespace {

// Sums over the player's whole roster, whoever takes part in the battle; missing player data gives
// 0 and a null entry adds 0, so powers 10, null and 15 give 25.
int BattleUiPlayerPower(const IPlayerData* playerData) {
    int power = 0;
    if (playerData) {
        for (const CharacterData* character : playerData->Characters()) power += character ? character->BattlePower() : 0;
    }
    return power;
}

} // namespace

// Runs from both Setup and OnActivate, so the services are looked up whichever comes first. Either
// may stay null, which is why each use tests it.
void BattleUI::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.TryResolve<IPlayerData>();
    uiSystem = services.TryResolve<IUISystem>();
}

void BattleUI::Setup(BattleController* battleController, CameraController2* battleCamera) {
    Inject();
    transform().SetAsFirstSibling();
    ClearResults();
    _battleController = battleController;
    // The selector and the camera each need the other, so with one of them absent neither is set
    // up.
    if (ObjectSelectorBattle* selector = _objectSelector.Get(); selector && battleCamera) {
        battleCamera->Setup(selector);
        selector->Setup(battleCamera);
    }
    if (uiSystem) uiSystem->SetupLayersFor(gameObject());
    // The win flag has no effect here, because SetMode returns before reading it unless the
    // results are shown.
    SetMode(BattleButtonsMode::Nothing, true);
}

void BattleUI::SetShown(bool shown) { gameObject().SetActive(shown); }

void BattleUI::SetMode(BattleButtonsMode mode, bool youWin) {
    _mode = mode;
    screens::Show(buttonBattleStart, mode == BattleButtonsMode::ReposMyUnits);
    const bool results = mode == BattleButtonsMode::ShowResults;
    screens::Show(resultsPopup, results);
    // Past this point only the results mode continues; for other modes the victory and defeat
    // objects and the rows stay as they were.
    if (!results) return;
    screens::Show(_victoryObject, youWin);
    screens::Show(_defeatObject, !youWin);
    BuildResults(youWin);
}

// The player's units are listed after a win and a loss alike, the foes only after a loss and the
// rewards only after a win.
void BattleUI::BuildResults(bool youWin) {
    ClearResults();
    if (_playerData) {
        for (CharacterData* character : _playerData->Characters()) {
            // A character with a healing building assigned gets no row.
            if (!character || !character->HealingBuildingId().Value().empty()) continue;
            if (CharacterInfoIconView* view = screens::CopyListRow(_playerCharacterBattleViewTemplate.Get(), _yourUnitInfos)) {
                view->gameObject().SetName("Unit_" + character->Id());
                // A character without a profile still gets a row with its hit points, just with an
                // empty icon.
                const CharacterProfile* profile = character->Profile();
                view->Setup(profile ? profile->IconSprite() : engine::SpriteRef(), character->AfterBattleHp(),
                            CharacterData::MAX_CHARACTER_HP, 0);
            }
        }
    }
    BattleController* controller = _battleController.Get();
    if (!youWin && controller) {
        for (const BattleController::UnitSummary& enemy : controller->EnemySummaries()) {
            if (CharacterInfoIconView* view = screens::CopyListRow(_enemyUnitInfoTemplate.Get(), _enemyUnitInfos)) {
                // The number is the list's size after the copy, while the reward cells below count
                // from 0 with their own index.
                view->gameObject().SetName("Enemy_" + std::to_string(_enemyUnitInfos.size()));
                view->Setup(enemy.icon, enemy.hp, enemy.maxHp, 0);
            }
        }
    }
    // Set before the early return, so a loss also hides a group left visible by an earlier win.
    screens::Show(_rewardsGroup, youWin);
    if (!youWin || !controller) return;
    int index = 0;
    for (const MapPointOfInterestRewardInfo& reward : controller->Rewards()) {
        if (RewardItemView* cell = screens::CopyListRow(_rewardItemTemplate.Get(), _rewardItems)) {
            // The index moves on only when a cell was really made, so the names have no gaps.
            cell->gameObject().SetName("RewardCell_" + std::to_string(index++));
            cell->Setup(reward, true);
        }
    }
}

// Destroys the row objects and then drops the references; an object that is already gone is
// skipped, and empty lists need no special case.
void BattleUI::ClearResults() {
    for (auto* list : {&_yourUnitInfos, &_enemyUnitInfos, &_rewardItems}) {
        for (auto& made : *list) {
            if (engine::GameObject* o = made.Get()) scene().Destroy(*o);
        }
        list->clear();
    }
}

// Each side's icon comes from its first unit, and an empty side keeps the icon it had. The
// pointers in both lists must not be null.
void BattleUI::SetupArmiesInfo(const std::vector<UnitController*>& myUnits, const std::vector<UnitController*>& enemies) {
    if (!myUnits.empty() && myUnits.front()->CharData()) {
        if (const CharacterProfile* profile = myUnits.front()->CharData()->Profile(); profile && _playerIcon) {
            _playerIcon->SetSprite(profile->IconSprite().path);
        }
    }
    screens::SetText(_playerBattlePower, std::to_string(BattleUiPlayerPower(_playerData.Get())));
    int enemyPower = 0;
    // A foe without a mob profile counts as 0: powers 30, none and 20 give 50.
    for (UnitController* enemy : enemies) enemyPower += enemy->MobProfile() ? enemy->MobProfile()->BattlePower() : 0;
    if (!enemies.empty() && enemies.front()->MobProfile() && _enemyIcon) _enemyIcon->SetSprite(enemies.front()->MobProfile()->Icon().path);
    screens::SetText(_enemyBattlePower, std::to_string(enemyPower));
    // the boss's bar shows only when a boss takes part
    bool boss = false;
    for (UnitController* enemy : enemies) boss |= enemy->IsBoss();
    // Set in both directions, so a bar shown for an earlier boss disappears when this battle has
    // none.
    if (BattleUnitHealthLine* line = _bossHealthLine.Get()) line->gameObject().SetActive(boss);
}

// Only raises the event; the mode is unchanged, so the start button stays until SetMode is called.
void BattleUI::OnPressedButtonBattleStart() {
    screens::SendTap("battle_start");
    _onBattleStart.Invoke();
}

void BattleUI::OnPressedButtonBattleIsFinished() {
    screens::SendTap("battle_finished");
    _onBattleIsFinished.Invoke();
}

// Hides the other interface while this one is active; OnDeactivate is the counterpart that shows
// it again.
void BattleUI::OnActivate() {
    Inject();
    if (uiSystem) uiSystem->SetupLayersFor(gameObject());
    screens::Show(_uiToHide, false);
}

void BattleUI::OnDeactivate() { screens::Show(_uiToHide, true); }

// The services, the controller and the row lists are not listed, since Inject, Setup and
// BuildResults fill them at run time.
void BattleUI::Reflect(engine::Fields& f) {
    f("_objectSelector", _objectSelector);
    f("buttonBattleStart", buttonBattleStart);
    f("resultsPopup", resultsPopup);
    f("_victoryObject", _victoryObject);
    f("_defeatObject", _defeatObject);
    f("_rewardsGroup", _rewardsGroup);
    f("_playerCharacterBattleViewTemplate", _playerCharacterBattleViewTemplate);
    f("_enemyUnitInfoTemplate", _enemyUnitInfoTemplate);
    f("_rewardItemTemplate", _rewardItemTemplate);
    f("_playerIcon", _playerIcon);
    f("_playerBattlePower", _playerBattlePower);
    f("_enemyIcon", _enemyIcon);
    f("_enemyBattlePower", _enemyBattlePower);
    f("_uiToHide", _uiToHide);
    f("_bossHealthLine", _bossHealthLine);
    f.Method("OnPressedButtonBattleStart", &BattleUI::OnPressedButtonBattleStart);
    f.Method("OnPressedButtonBattleIsFinished", &BattleUI::OnPressedButtonBattleIsFinished);
}

} // namespace game
