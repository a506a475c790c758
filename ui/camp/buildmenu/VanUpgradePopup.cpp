/*
 * Shows what the van's next level costs and gives, then either reports the upgrade through an
 * event or buys it through the player logic. Setup resolves the services, takes over the camera's
 * zoom and focus, fills the view and subscribes to added items; an added item rebuilds the
 * resource lines and the buy button's state. The content comes from two table rows, that of the
 * saved level and the one after it. Closing gives the zoom setting back, and destruction ends the
 * subscription.
 */
#include "ui/camp/buildmenu/VanUpgradePopup.h"

#include <cmath>

#include "core/Converter.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/LocalizationManager.h"
#include "core/analytics/CommonEvent.h"
#include "core/camera/CameraController2.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/records/GDM_Van.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEnumNames.h"
#include "location/CustomObjectVan.h"
#include "ui/ScreenHelpers.h"
#include "ui/camp/popups/BuildingPopup.h"

namespace game {

namespace {

using screens::Localized;
using screens::SetText;

} // namespace

void VanUpgradePopup::SetServices(IGameData* gameData, IPlayerData* playerData, IPlayerLogic* playerLogic,
                                  IGameController* gameController) {
    // The flag is set even when some pointers are null, so Inject won't fill the gaps. Call this
    // before Setup, which is where Inject runs.
    _servicesGiven = true;
    _gameData = engine::Ref<IGameData>(gameData);
    _playerData = engine::Ref<IPlayerData>(playerData);
    _playerLogic = engine::Ref<IPlayerLogic>(playerLogic);
    _gameController = engine::Ref<IGameController>(gameController);
}

void VanUpgradePopup::Inject() {
    if (!_servicesGiven) ResolveCampPanelServices(_gameData, _playerData, _playerLogic, _gameController);
}

CameraController2* VanUpgradePopup::Rig() const {
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    return stage ? stage->GetCameraController() : nullptr;
}

const VanLevelParameters* VanUpgradePopup::Row(int offset) const {
    const GDM_Van* table = _gameData ? _gameData->GetModule<GDM_Van>() : nullptr;
    if (!table || !_playerData) return nullptr;
    // The saved level is used directly as a zero-based row. In a table of 5 rows, a van at level 4
    // gets row 4 for offset 0 and null for offset 1, which is how callers notice the last level.
    const int row = _playerData->VanData().Level() + offset;
    if (row < 0 || row >= static_cast<int>(table->LevelParameters().size())) return nullptr;
    return &table->LevelParameters()[static_cast<size_t>(row)];
}

void VanUpgradePopup::Setup(ICustomObjectView* van, bool useNewFocus) {
    Inject();
    // Another kind of view gives null here. The camera focus is then skipped, but the popup still
    // fills, because its rows come from the saved level and not from the object.
    _vanObj = dynamic_cast<CustomObjectVan*>(van);
    if (CameraController2* rig = Rig()) {
        if (useNewFocus) rig->ResetTarget(true);
        // The setting has to be read before it is switched off, or closing would restore false and
        // leave the camera unable to zoom.
        canZoomPrevValue = rig->CanZoom;
        rig->CanZoom = false;
        if (CustomObjectVan* v = _vanObj.Get()) rig->SetFocusOnObject(&v->transform(), !useNewFocus);
    }
    SetupForVanLevel();
    if (_playerData) {
        // Both calls are needed on an added item: the first redraws the held amounts, the second
        // decides afresh whether the button can be pressed.
        _itemAdded = _playerData->Inventory().OnItemAdded.Subscribe([this](const ItemPtr&) {
            PopulateRequiredItems();
            UpdateButtonStates();
        });
    }
}

void VanUpgradePopup::SetupForVanLevel() {
    const VanLevelParameters* cur = Row(0);
    const VanLevelParameters* next = Row(1);
    // The old lines go before the check below, so the early return can't leave the costs of an
    // earlier level on show.
    Clear();
    if (!cur || !next) {
        // A van at its last level has nothing to show here: nothing is offered.
        engine::Log::Error("The van has no level above its own to upgrade to");
        if (engine::GameObject* buttons = _buttonsGroup.Get()) buttons->SetActive(false);
        if (engine::GameObject* group = _requiredPlayerLevelTextGroup.Get()) group->SetActive(false);
        return;
    }
    // Kept for OnBuyUpgradeButton, which passes on this same amount that _buyUpgradeText displays.
    vanNowUpgradePrice = next->UpgradeNowPrice;
    SetText(_nameText, Localized("text-id-van-popup-title"));
    if (engine::Image* icon = _iconImage.Get()) icon->SetSprite(cur->Icon.path);
    // No null check is needed for _playerData, since Row gives a row only when it is set. Levels
    // are stored from zero but shown from one: a stored 0 reads as 1 going to 2.
    const int level = _playerData->VanData().Level();
    SetText(_levelFromText, engine::Format(Localized("text-id-craft-level"), level + 1));
    SetText(_levelToText, engine::Format(Localized("text-id-craft-level"), level + 2));

    auto pair = [this](const engine::Ref<engine::Text>& before, const engine::Ref<engine::Text>& after, int from, int to) {
        SetText(before, std::to_string(from));
        SetText(after, std::to_string(to));
        // Only a real gain is coloured: 3 to 5 takes _enoughColor, 3 to 3 stays white. White is
        // set explicitly so that a refill wipes the colour of an earlier fill.
        if (engine::Text* t = after.Get()) t->SetColor(to > from ? _enoughColor : engine::Color{1.f, 1.f, 1.f, 1.f});
    };
    pair(constrAreaValueBefore, constrAreaValueAfter, cur->AreaSizeForBuildings.x, next->AreaSizeForBuildings.x);
    pair(campAreaValueBefore, campAreaValueAfter, cur->ConsideAdvMapCellsRadiusForCamp.x, next->ConsideAdvMapCellsRadiusForCamp.x);
    pair(viewingAreaValueBefore, viewingAreaValueAfter, cur->AdvMapViewRadius, next->AdvMapViewRadius);

    PopulateRequiredItems();
    // How long the upgrade takes shows whether or not the player may start it yet.
    SetText(_timerText, Converter::SecondsToTimeString(static_cast<int>(std::trunc(next->OrderTime))));

    // Reaching the needed level exactly is enough: with 5 required, a player at 5 gets the buttons
    // and one at 4 gets the requirement text. The two groups are switched in opposite directions
    // so they never show together.
    const bool tooLow = _playerData->Level().Value() < next->NeedPlayerLevel;
    if (engine::GameObject* buttons = _buttonsGroup.Get()) buttons->SetActive(!tooLow);
    if (engine::GameObject* group = _requiredPlayerLevelTextGroup.Get()) group->SetActive(tooLow);
    if (tooLow) {
        SetText(_requiredPlayerLevelText, engine::Format(Localized("text-id-building-required-player-level"), next->NeedPlayerLevel));
        // The resource lines and the time are already filled by now, so a player below the level
        // still sees what the upgrade will take.
        return;
    }
    SetText(_buyUpgradeText, std::to_string(next->UpgradeNowPrice));
    UpdateButtonStates();
}

void VanUpgradePopup::UpdateButtonStates() {
    const VanLevelParameters* next = Row(1);
    if (!next || !_playerData) return;
    // The whole list is checked against the stock at once, so a single resource that falls short
    // turns the button off.
    const bool has = _playerData->Inventory().ExistItems(NewItemsFrom(next->NeedResources));
    SetText(_timerText, Converter::SecondsToTimeString(static_cast<int>(std::trunc(next->OrderTime))));
    if (engine::Button* buy = _buyButton.Get()) {
        buy->SetInteractable(has);
        if (engine::Graphic* graphic = buy->targetGraphic()) {
            // The material is set in both cases, so a greyed button gets its normal look back once
            // the missing items arrive.
            graphic->SetMaterial(has ? engine::UIMaterial::Default : _buttonInactiveMaterial);
        }
    }
}

void VanUpgradePopup::PopulateRequiredItems() {
    // This runs again for added items, so the previous lines must go first or the list would grow
    // with duplicates.
    ClearRequiredItems();
    const VanLevelParameters* next = Row(1);
    engine::GameObject* lineTemplate = _requirementTemplate.Get();
    if (!next || !lineTemplate || !_playerData) return;
    const ItemInventory& stock = _playerData->Inventory();
    for (const auto& item : next->NeedResources) {
        if (!item) continue;
        // The copy lands under the template's own parent, beside it. The template is kept
        // inactive, so the copy has to be switched on before it can show.
        engine::GameObject* line = engine::Instantiate(*lineTemplate, engine::Placement{lineTemplate->parent()});
        if (!line) continue;
        line->SetActive(true);
        const ItemProfile* profile = item->ItemProfile();
        if (auto* icon = line->GetComponentInChildren<engine::Image>(true); icon && profile) icon->SetSprite(profile->IconSprite().path);
        if (auto* text = line->GetComponentInChildren<engine::Text>(true)) {
            // A resource without a profile counts as none held. Holding 3 of 5 gives "3/5" in
            // _notEnoughColor, and 5 of 5 already takes _enoughColor.
            const int held = profile ? stock.GetItemAmount(profile->Id()) : 0;
            text->SetText(std::to_string(held) + "/" + std::to_string(item->Amount()));
            text->SetColor(held < item->Amount() ? _notEnoughColor : _enoughColor);
        }
        _requiredItems.emplace_back(line);
    }
}

void VanUpgradePopup::ClearRequiredItems() {
    for (const engine::Ref<engine::GameObject>& line : _requiredItems) {
        // A line that is already gone yields null and is skipped. The rest are destroyed at once,
        // so new lines built straight afterwards don't share the parent with old ones.
        if (engine::GameObject* l = line.Get()) scene().DestroyNow(*l);
    }
    _requiredItems.clear();
}

void VanUpgradePopup::Clear() { ClearRequiredItems(); }

void VanUpgradePopup::OnUpgradeButton() {
    CommonEvent::SendEvent("UITap", {"button_name", "building_upgrade_button"});
    // The popup places no order itself; that is left to the listeners, which run before closing
    // starts. If one of them closes the popup, the call below stops at its IsClosing check.
    _onUpgradeClicked.Invoke();
    OnPressedClosePopup();
}

void VanUpgradePopup::OnBuyUpgradeButton() {
    CommonEvent::SendEvent("UITap", {"button_name", "building_buy_upgrade_button"});
    // Without the player logic nothing is bought, yet the popup still closes.
    if (_playerLogic) _playerLogic->BuyUpgradeVan(_vanObj.Get(), vanNowUpgradePrice, false, nullptr);
    OnPressedClosePopup();
}

void VanUpgradePopup::HighlightUpgradeButton(bool highlight) {
    if (engine::GameObject* h = _buttonUpgradeHighlight.Get()) h->SetActive(highlight);
}

void VanUpgradePopup::SetCameraOnBuilding() {
    CameraController2* rig = Rig();
    CustomObjectVan* van = _vanObj.Get();
    if (rig && van) rig->SetCameraPosition(van->transform().position(), true);
}

void VanUpgradePopup::OnPressedClosePopup() {
    // A second close must not run the steps below again, since the camera may have been given
    // other zoom and focus settings in the meantime.
    if (IsClosing()) return;
    BasePopup::OnPressedClosePopup();
    if (CameraController2* rig = Rig()) {
        // The saved value is restored rather than true, so zoom that was already locked before
        // opening stays locked.
        rig->CanZoom = canZoomPrevValue;
        if (UnfocusOnClose) rig->UnfocusObjects(false);
    }
}

// The subscription's lambda holds this popup's pointer, so it must not outlive the popup.
void VanUpgradePopup::OnDestroyed() { _itemAdded.Dispose(); }

void VanUpgradePopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_nameText", _nameText);
    f("_levelFromText", _levelFromText);
    f("_levelToText", _levelToText);
    f("_timerText", _timerText);
    f("_buyUpgradeText", _buyUpgradeText);
    f("_requiredPlayerLevelText", _requiredPlayerLevelText);
    f("_iconImage", _iconImage);
    f("constrAreaValueBefore", constrAreaValueBefore);
    f("constrAreaValueAfter", constrAreaValueAfter);
    f("campAreaValueBefore", campAreaValueBefore);
    f("campAreaValueAfter", campAreaValueAfter);
    f("viewingAreaValueBefore", viewingAreaValueBefore);
    f("viewingAreaValueAfter", viewingAreaValueAfter);
    f("_requirementTemplate", _requirementTemplate);
    f("_enoughColor", _enoughColor);
    f("_notEnoughColor", _notEnoughColor);
    f("_buttonInactiveMaterial", _buttonInactiveMaterial);
    f("_buyButton", _buyButton);
    f("_buttonUpgradeHighlight", _buttonUpgradeHighlight);
    f("_buttonsGroup", _buttonsGroup);
    f("_requiredPlayerLevelTextGroup", _requiredPlayerLevelTextGroup);
    // Nothing in this class attaches these two handlers to a button; they are reachable by these
    // names, so renaming a string breaks whatever looks it up.
    f.Method("OnUpgradeButton", &VanUpgradePopup::OnUpgradeButton);
    f.Method("OnBuyUpgradeButton", &VanUpgradePopup::OnBuyUpgradeButton);
}

} // namespace game
