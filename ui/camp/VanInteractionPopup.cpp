/*
 * Fills the van bubble and turns a press on its upgrade button into an event. Setup fetches the
 * services, writes the title and works out which buttons are enabled; OnUpgradeButton goes by the
 * flag Setup left, so a press before Setup does nothing.
 */
#include "ui/camp/VanInteractionPopup.h"

#include "core/CommonHelper.h"
#include "core/GameContextRoot.h"
#include "data/items/IGameData.h"
#include "data/records/GDM_Van.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void VanInteractionPopup::Inject() {
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    // A service that is not bound keeps the pointer it had.
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
}

void VanInteractionPopup::Setup() {
    Inject();
    const int level = _playerData ? _playerData->VanData().Level() : 0;
    if (engine::Text* text = _text.Get()) text->SetText(CommonHelper::GetBuildingNameAndLevel(kTitleTextId, level));
    const GDM_Van* van = _gameData ? _gameData->GetModule<GDM_Van>() : nullptr;
    // The next level needs a row of its own: with three rows, level 1 gives 2 < 3 and can upgrade,
    // level 2 gives 3 < 3 and cannot.
    _upgradable = van && level + 1 < static_cast<int>(van->LevelParameters().size());
    _craftable = false;
    _movable = false;
    SetButtonEnabled(_upgradeButton.Get(), _upgradable);
    SetButtonEnabled(_craftButton.Get(), _craftable);
    SetButtonEnabled(_moveButton.Get(), _movable);
    SetSizeWithDistance();
}

void VanInteractionPopup::OnUpgradeButton() {
    if (!_upgradable || IsClosing()) return;
    if (engine::GameObject* highlight = _upgradeButtonHighlight.Get()) highlight->SetActive(false);
    // Listeners run before the close is asked for; a press while closing raises nothing.
    _onVanUpgradePressed.Invoke();
    OnPressedClosePopup();
}

} // namespace game
