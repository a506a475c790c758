/*
 * Fills one build-menu card from a building profile and keeps its price lines in step with the
 * player's storage. SetBuilding is the entry: it resolves the services, writes the texts and icon,
 * locks the card if the player's level is too low, and subscribes to incoming items. From then on
 * UpdatePrice reruns by itself until the card is destroyed. The lock object's active state doubles
 * as the lock flag, and it decides whether a tap raises OnClick or shows an info popup.
 */
#include "ui/camp/buildmenu/BuildingMenuItemView.h"

#include <algorithm>

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/LocalizationManager.h"
#include "data/items/BuildingProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/saves/IPlayerData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEnumNames.h"
#include "location/BuildingView.h"
#include "location/ICampStage.h"
#include "location/Stage3d.h"
#include "ui/ScreenHelpers.h"
#include "ui/camp/buildmenu/BuildingMenuPopup.h"

namespace game {

namespace {

using screens::Localized;
using screens::Show;

} // namespace

void BuildingMenuItemView::SetServices(IGameData* gameData, IPlayerData* playerData, IGameController* gameController,
                                       IGameFactory* gameFactory) {
    // Makes Inject a no-op from here on, so a service handed in as null stays null instead of
    // being filled from the container.
    _servicesGiven = true;
    _gameData = engine::Ref<IGameData>(gameData);
    _playerData = engine::Ref<IPlayerData>(playerData);
    _gameController = engine::Ref<IGameController>(gameController);
    _gameFactory = engine::Ref<IGameFactory>(gameFactory);
}

void BuildingMenuItemView::Inject() {
    if (_servicesGiven) return;
    const engine::Container& services = GameContextRoot::Services();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
    if (services.IsBound<IGameController>()) _gameController = services.Resolve<IGameController>();
    if (services.IsBound<IGameFactory>()) _gameFactory = services.Resolve<IGameFactory>();
}

// A null profile is stored and ends the set-up there, leaving the card's texts, lock and
// subscription untouched.
void BuildingMenuItemView::SetBuilding(const BuildingProfile* buildingProfile) {
    Inject();
    _buildingProfile = buildingProfile;
    if (!buildingProfile) return;

    if (engine::Image* icon = _itemIcon.Get()) {
        const bool hasIcon = !buildingProfile->IconSprite().empty();
        if (hasIcon) icon->SetSprite(buildingProfile->IconSprite().path);
        // Without a sprite the image is switched off, so the template's own picture does not show.
        icon->SetEnabled(hasIcon);
    }
    if (engine::Text* name = _nameText.Get()) name->SetText(Localized(buildingProfile->Name()));
    if (engine::Text* description = _descriptionText.Get()) description->SetText(Localized(buildingProfile->Description()));

    UpdatePrice();

    const BuildingProfile::BuildingLevel* initial = buildingProfile->InitialLevel();
    const size_t priceCount = initial ? initial->Price().size() : 0;
    // Two price lines share a row: three prices show rows 0 and 1, five show row 2 as well. Row 0
    // stays up even for a free building.
    for (size_t row = 0; row < _resourcesTextsRows.size(); ++row) {
        // The second row holds the third price line and on.
        Show(_resourcesTextsRows[row], row == 0 || (row == 1 && priceCount > 2) || (row > 1 && priceCount > row * 2));
    }
    if (engine::Text* time = _timeText.Get()) time->SetText(DurationText(initial ? initial->BuildingTime() : 0));
    if (engine::Text* built = _builtCountText.Get()) {
        built->SetText(engine::Format(Localized("text-id-building-item-built"), CountBuilt()));
    }

    // -1 means that no unlock level is known, either from the lookup or because a service is
    // absent; such a card is not locked.
    const int level = _gameData && _playerData ? BuildingMenuPopup::UnlockLevelOf(*buildingProfile, *_gameData, *_playerData, scene())
                                               : -1;
    if (level != -1 && _playerData && _playerData->Level().Value() < level) SetLevelLocked(level, true);
    if (engine::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(1.f);

    // Items coming in refresh the price lines; items going out do not.
    if (_playerData) {
        // The callback holds a bare this, so the subscription must not outlive the card;
        // OnDestroyed ends it.
        _itemAdded = _playerData->Inventory().OnItemAdded.Subscribe([this](const ItemPtr&) { UpdatePrice(); });
    }
}

// Counts the building views standing on the camp stage, not the saved records. If the stage, its
// 3D part or the buildings root is absent, the count is 0.
int BuildingMenuItemView::CountBuilt() const {
    if (!_buildingProfile) return 0;
    ICampStage* stage = ICampStage::Of(_gameController ? _gameController->CurStage() : nullptr);
    Stage3d* part = stage ? stage->GetStage3d() : nullptr;
    engine::Transform* root = part ? part->BuildingsRoot() : nullptr;
    if (!root) return 0;
    int count = 0;
    for (BuildingView* view : root->gameObject().GetComponentsInChildren<BuildingView>(true)) {
        const BuildingProfile* profile = view->BuildingProfile();
        if (profile && profile->Id() == _buildingProfile->Id()) ++count;
    }
    return count;
}

// Refills the price lines in place from the first building level and the current stock, so it can
// be called at any time. With no profile or no first level the price is empty and the lines are
// all hidden.
void BuildingMenuItemView::UpdatePrice() {
    const BuildingProfile::BuildingLevel* initial = _buildingProfile ? _buildingProfile->InitialLevel() : nullptr;
    const DesignItems empty;
    const DesignItems& price = initial ? initial->Price() : empty;
    const ItemInventory* stock = _playerData ? &_playerData->Inventory() : nullptr;
    for (size_t i = 0; i < _resourcesText.size(); ++i) {
        engine::Text* text = _resourcesText[i].Get();
        if (!text) continue;
        // Lines past the end of the price, or whose entry is null, are hidden.
        if (i >= price.size() || !price[i]) {
            text->gameObject().SetActive(false);
            continue;
        }
        text->gameObject().SetActive(true);
        const Item& needed = *price[i];
        const ItemProfile* profile = needed.ItemProfile();
        const int held = stock && profile ? stock->GetItemAmount(profile->Id()) : 0;
        // ExistItems takes a span of ItemPtr, so this one needed item is copied into a pointer of
        // its own and passed as a span of length one. That colours each line by itself: one short
        // item does not turn the others red.
        const ItemPtr alone = std::make_shared<Item>(needed);
        const bool enough = stock && stock->ExistItems(std::span<const ItemPtr>(&alone, 1));
        // With 3 held and 10 needed the line reads "3/10".
        text->SetText(std::to_string(held) + "/" + std::to_string(needed.Amount()));
        text->SetColor(enough ? _enoughResourceTextColor : _notEnoughResourceTextColor);
        if (engine::Image* icon = text->gameObject().GetComponentInChildren<engine::Image>(true); icon && profile) {
            icon->SetSprite(profile->IconSprite().path);
        }
    }
}

// The lock and the build details trade places: showing one hides the other. The level is kept even
// when unlocking, and OnClicked later names it in its message.
void BuildingMenuItemView::SetLevelLocked(int level, bool isLocked) {
    Show(_lockObject, isLocked);
    Show(_infoStatsGroup, !isLocked);
    Show(_timerGroup, !isLocked);
    if (engine::Text* need = _youNeedLevelText.Get()) {
        need->gameObject().SetActive(isLocked);
        need->SetText(engine::Format(Localized("text-id-building-menu-you-need-level"), level));
    }
    for (const engine::Ref<engine::Image>& image : _imagesToFade) {
        if (engine::Image* i = image.Get()) i->SetMaterial(isLocked ? _inactiveMaterial : engine::UIMaterial::Default);
    }
    _neededLevel = level;
}

// There is no separate flag, so a card without a lock object counts as open and its taps go
// through.
bool BuildingMenuItemView::IsLocked() const {
    const engine::GameObject* lock = _lockObject.Get();
    return lock && lock->activeSelf();
}

void BuildingMenuItemView::SetHighlightActive(bool isActive) {
    Show(_highlight, isActive);
    engine::GameObject& card = gameObject();
    if (isActive) {
        // Above the hint's dimming layer, in drawing and in taps.
        engine::Canvas* canvas = card.GetComponent<engine::Canvas>();
        // An existing canvas or raycaster is reused, so lighting the card twice does not add a
        // second one.
        if (!canvas) {
            canvas = card.AddComponent<engine::Canvas>();
            _highlightCanvasAdded = true;
        }
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(2);
        // The card now has a canvas of its own, and this raycaster goes with it to take the taps.
        if (!card.GetComponent<engine::GraphicRaycaster>()) card.AddComponent<engine::GraphicRaycaster>();
        return;
    }
    // Raycaster and canvas come off in the reverse of the order in which they were added.
    if (auto* raycaster = card.GetComponent<engine::GraphicRaycaster>()) scene().Destroy(*raycaster);
    if (auto* canvas = card.GetComponent<engine::Canvas>()) scene().Destroy(*canvas);
    _highlightCanvasAdded = false;
}

// Separate from the level lock: this touches the fader and the button, and IsLocked does not
// change.
void BuildingMenuItemView::SetActive(bool isActive) {
    Show(_fader, !isActive);
    if (engine::Button* button = _button.Get()) button->SetInteractable(isActive);
}

void BuildingMenuItemView::OnClicked() {
    if (!IsLocked()) {
        OnClick.Invoke(_buildingProfile);
        return;
    }
    // A locked card raises no OnClick; the player is told the level instead, provided there is a
    // factory to make the popup.
    if (_gameFactory) _gameFactory->CreateInfoPopup(engine::Format(Localized("text-id-info-will-unlock-at-level"), _neededLevel));
}

std::string BuildingMenuItemView::DurationText(int seconds) {
    // Negative times count as 0 and give "00:00:00".
    seconds = std::max(0, seconds);
    const int days = seconds / 86400;
    // Hours wrap at 24 because whole days are counted apart: 93784 seconds are 26 hours in all,
    // shown as "1d 02:03:04".
    const int hours = seconds / 3600 % 24;
    const int minutes = seconds / 60 % 60;
    const int secs = seconds % 60;
    if (days > 0) return engine::Format("{0:D1}d {1:D2}:{2:D2}:{3:D2}", days, hours, minutes, secs);
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", hours, minutes, secs);
}

void BuildingMenuItemView::OnDestroyed() { _itemAdded.Dispose(); }

// Lists the parts and colours that are wired from outside. The profile, needed level, services and
// subscription are left out because they are set at run time.
void BuildingMenuItemView::Reflect(engine::Fields& f) {
    f("_itemIcon", _itemIcon);
    f("_nameText", _nameText);
    f("_descriptionText", _descriptionText);
    f("_builtCountText", _builtCountText);
    f("_timeText", _timeText);
    f("_resourcesText", _resourcesText);
    f("_resourcesTextsRows", _resourcesTextsRows);
    f("_lockObject", _lockObject);
    f("_highlight", _highlight);
    f("_enoughResourceTextColor", _enoughResourceTextColor);
    f("_notEnoughResourceTextColor", _notEnoughResourceTextColor);
    f("_infoStatsGroup", _infoStatsGroup);
    f("_timerGroup", _timerGroup);
    f("_youNeedLevelText", _youNeedLevelText);
    f("_button", _button);
    f("_fader", _fader);
    f("_canvasGroup", _canvasGroup);
    f("_imagesToFade", _imagesToFade);
    f("_inactiveMaterial", _inactiveMaterial);
    f.Method("OnClicked", &BuildingMenuItemView::OnClicked);
}

} // namespace game
