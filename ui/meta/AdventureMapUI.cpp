/*
 * Runs the map screen's buttons, chest counter and edge pointers. Setup takes the camera, joins it
 * to the object selector and places the pointers; OnActivate then listens for the update message,
 * which leads through UpdateButtonStates to the castle, PvP and chest displays. What is shown is
 * read from the player's data and the open map on each update, and only the last castle state is
 * remembered between updates. The camp and PvP presses leave as events for listeners, while the
 * castle and ratings buttons open their popups here. OnDeactivate undoes the subscription, the
 * timers and the pointers.
 */
#include "ui/meta/AdventureMapUI.h"

#include <string>

#include "core/CommonHelper.h"
#include "core/Converter.h"
#include "core/DateTimeHelper.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/MessageBase.h"
#include "core/camera/CameraController2.h"
#include "core/worldui/ScreenPointer.h"
#include "core/worldui/ScreenPointerController.h"
#include "engine/camera/Camera.h"
#include "data/records/AdventureMapData.h"
#include "data/items/IGameData.h"
#include "data/records/GDM_PvP.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PvPData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "map/AdventureMap.h"
#include "map/AdventureMapController.h"
#include "map/ObjectSelectorAdventureMap.h"
#include "ui/ScreenHelpers.h"
#include "ui/meta/CastleRepairPopup.h"
#include "ui/pvp/PvPRatingsTablePopup.h"

namespace game {

namespace {
// Without a localization manager the id itself comes back, so the popup still has some text to
// show.
std::string TextOf(std::string_view id) {
    const LocalizationManager* texts = LocalizationManager::instance();
    return texts ? texts->GetText(id) : std::string(id);
}
} // namespace

// The services and the camera must be in place before AddMapScreenPointers runs, as it finds the
// map through the game controller and hands the camera to the pointers. A null camera is accepted:
// the selector is then left unjoined and the pointers get no camera.
void AdventureMapUI::Setup(CameraController2* camController) {
    _services.Inject(scene());
    if (_services.uiSystem) _services.uiSystem->SetupLayersFor(gameObject());
    _cameraController = camController;
    if (ObjectSelectorAdventureMap* selector = _objectSelectorMap.Get(); selector && camController) {
        camController->Setup(selector);
        selector->Setup(camController);
    }
    AddMapScreenPointers();
}

void AdventureMapUI::AddMapScreenPointers() {
    // Clearing first lets Setup run again for another map without doubling the pointers or keeping
    // ones aimed at the former map.
    RemoveMapScreenPointers();
    ScreenPointerController* pointers = _screenPointerController.Get();
    engine::GameObject* controller = _services.gameController ? _services.gameController->AdventureMapController() : nullptr;
    auto* mapController = controller ? controller->GetComponent<AdventureMapController>() : nullptr;
    AdventureMap* map = mapController ? mapController->CurrentMap() : nullptr;
    if (!pointers || !map) return;
    for (const MapScreenPointerInfo& info : _mapScreenPointers) {
        ScreenPointer* pointerTemplate = info.pointerTemplate.Get();
        // The target is a path below the map's root, looked up anew for each map that is opened.
        engine::Transform* target = map->transform().Find(info.target);
        if (!pointerTemplate || !target) continue;  // this map has no such place
        ScreenPointer* pointer = pointers->AddCustomScreenPointer(*pointerTemplate, *target);
        if (!pointer) continue;
        // The pointer measures against the map's own camera: the camp's may still be the main
        // one while the map is being set up.
        if (CameraController2* camera = _cameraController.Get(); camera && camera->Camera()) {
            pointer->Setup(engine::Ref<engine::Transform>(target), engine::Ref<engine::Camera>(camera->Camera()));
        }
        // The place is remembered, not the pointer, because RemoveScreenPointer is keyed by the
        // target's transform.
        _pointedTargets.emplace_back(target);
        // The handler holds Refs and tests them on each tap, since the screen or the place may be
        // gone by then. The subscription is tied to the pointer's own object and so needs no entry
        // in _disp.
        engine::Ref<AdventureMapUI> self(this);
        engine::Ref<engine::Transform> place(target);
        pointer->OnClicked
            .Subscribe([self, place](ScreenPointer*) {
                // A tap on the pointer brings its place into view at once.
                if (!self || !place) return;
                if (CameraController2* camera = self->_cameraController.Get()) camera->SetCameraPosition(place->position(), true);
            })
            .AddTo(pointer->gameObject());
    }
}

void AdventureMapUI::RemoveMapScreenPointers() {
    if (ScreenPointerController* pointers = _screenPointerController.Get()) {
        for (const engine::Ref<engine::Transform>& target : _pointedTargets) {
            // A place that was destroyed along with its map gives null here and is passed over;
            // the list is emptied either way.
            if (const engine::Transform* place = target.Get()) pointers->RemoveScreenPointer(*place);
        }
    }
    _pointedTargets.clear();
}

void MapScreenPointerInfo::Reflect(engine::Fields& f) {
    f("ScreenPointer", pointerTemplate);
    f("Target", target);
}

// Activation does not put the screen pointers back: OnDeactivate removes them and only Setup adds
// them, so Setup has to be called again for them to return.
void AdventureMapUI::OnActivate() {
    _services.Inject(scene());
    if (_services.uiSystem) _services.uiSystem->SetupLayersFor(gameObject());
    if (CameraController2* camera = _cameraController.Get()) camera->CanMove = true;
    _disp = CommonHelper::ListenEvent(ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI, [this](const MessageBase&) { UpdateButtonStates(); });
    // One more refresh a second later, besides those the message brings. The call is named so that
    // OnDeactivate can cancel it if the screen goes off sooner.
    CallLater("UpdateButtonStates", 1.0, [this] { UpdateButtonStates(); });
}

void AdventureMapUI::OnDeactivate() {
    _disp.Dispose();
    CancelCalls("UpdateButtonStates");
    CancelCalls("UpdatePvPTimer");
    RemoveMapScreenPointers();
    SetHighlightPvPButtonActive(false);
}

void AdventureMapUI::UpdateButtonStates() {
    if (_services.playerLogic) {
        const auto state = static_cast<int>(_services.playerLogic->GetCastleButtonState());
        // The castle's images are gone through only when the state differs from the last one
        // applied. For example, going from Disabled to Enabled keeps the object shown and swaps
        // the greyed material for the default one; the next update with Enabled skips this block.
        if (state != _prevStatus) {
            if (engine::GameObject* castle = _castleButton.Get()) {
                castle->SetActive(state != static_cast<int>(CastleButtonState::Hided));
                for (engine::Image* image : castle->GetComponentsInChildren<engine::Image>()) {
                    image->SetMaterial(state == static_cast<int>(CastleButtonState::Enabled) ? engine::UIMaterial::Default
                                                                                            : engine::UIMaterial::Greyed);
                }
            }
            // Recorded even when there is no castle object, so a button assigned later waits for
            // the next change of state.
            _prevStatus = state;
        }
    }
    UpdatePvPButton();
    UpdateChests();
}

void AdventureMapUI::UpdatePvPButton() {
    if (!_services.playerData) return;
    const PvPData& pvp = _services.playerData->PvPData();
    screens::Show(_pvpFindOpponentButton, PvPData::IsActive(*_services.playerData));
    screens::SetText(pvpFindCounts, std::to_string(pvp.CanScanOpponents()));
    // A last scan time of zero means that no scan is being restored, and the timer text is hidden.
    const bool restoring = pvp.LastTimeScanOpponent() != 0;
    screens::Show(pvpTimer, restoring);
    // This method runs on each update, so the former repeating call is dropped first; otherwise
    // the calls would pile up.
    CancelCalls("UpdatePvPTimer");
    if (restoring) {
        // The repeating call first fires after a second, so the text is written once now to avoid
        // showing a stale time.
        UpdatePvPTimer();
        CallRepeating("UpdatePvPTimer", 1.0, 1.0, [this] { UpdatePvPTimer(); });
    }
    // White while a scan is left, red without.
    const float x = pvp.CanScanOpponents() > 0 ? 1.f : 0.f;
    for (const engine::Ref<engine::Image>& image : pvpButtonImages) {
        if (engine::Image* img = image.Get()) img->SetColor({1.f, x, x, 1.f});
    }
}

void AdventureMapUI::UpdatePvPTimer() {
    if (!_services.playerData || !_services.gameData) return;
    const GDM_PvP* settings = _services.gameData->GetModule<GDM_PvP>();
    if (!settings) return;
    // Counts down from one less than the restore time. With 600 seconds to restore and a scan at
    // 1000, the time 1010 gives 600 - 1 - 1010 + 1000 = 589; 1599 gives 0, and 1600 gives -1,
    // which is not written. The repeating call itself goes on until UpdatePvPButton or
    // OnDeactivate cancels it.
    const int seconds = settings->RestoreOneScanInSeconds - 1 - DateTimeHelper::GetNowSeconds() +
                        _services.playerData->PvPData().LastTimeScanOpponent();
    if (seconds >= 0) screens::SetText(pvpTimer, Converter::SecondsToTimeString(seconds));
}

// The object returned is found by going one level up from the highlight, so the highlight has to
// sit directly under the button. It is returned when switching off as well.
engine::GameObject* AdventureMapUI::SetHighlightPvPButtonActive(bool isActive) {
    engine::GameObject* highlight = _highlightButtonPvP.Get();
    if (!highlight) return nullptr;
    highlight->SetActive(isActive);
    engine::Transform* parent = highlight->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

// Works like the PvP highlight, but OnDeactivate and the button handlers here do not switch this
// one off; it stays as the caller last set it.
engine::GameObject* AdventureMapUI::SetHighlightCampButtonActive(bool isActive) {
    engine::GameObject* highlight = _highlightButtonCamp.Get();
    if (!highlight) return nullptr;
    highlight->SetActive(isActive);
    engine::Transform* parent = highlight->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

// The highlight goes off before the checks, so a press ends the hint even when no scan is left.
// The tap is reported only when the event is raised.
void AdventureMapUI::OnButtonPressedPvPFindOpponent() {
    SetHighlightPvPButtonActive(false);
    if (!_services.playerData) return;
    if (_services.playerData->PvPData().CanScanOpponents() != 0) {
        _onPvPButtonPressed.Invoke();
        screens::SendTap("pvp_find_opponent");
    } else if (_services.gameFactory) {
        _services.gameFactory->CreateInfoPopup(TextOf("text-id-wait-restoring-crystal-power"));
    }
}

void AdventureMapUI::OnButtonPressedRatings() {
    SetHighlightPvPButtonActive(false);
    if (_services.uiSystem) _services.uiSystem->OpenPopup<BasePopup>(PvPRatingsTablePopup::kPath);
}

// The collected count comes from the player's data and the total from the open map. With 3 of 12
// chests the line fills to 0.25 and the text reads 3/12; with no map the total stays 0, the line
// is empty and the division is skipped.
void AdventureMapUI::UpdateChests() {
    if (!_services.playerData || !_services.gameController) return;
    const int collected = _services.playerData->AdventureMapsData().CollectedChestsCount();
    int total = 0;
    if (engine::GameObject* mapObject = _services.gameController->AdventureMapController()) {
        if (auto* controller = mapObject->GetComponent<AdventureMapController>(); controller && controller->CurrentMap()) {
            total = controller->CurrentMap()->ChestsTotalCount();
        }
    }
    if (engine::Image* fill = _chestsLineFilled.Get()) fill->SetFillAmount(total > 0 ? static_cast<float>(collected) / static_cast<float>(total) : 0.f);
    if (engine::Text* text = _chestsText.Get()) text->SetText(std::to_string(collected) + "/" + std::to_string(total));
}

void AdventureMapUI::SetCampButtonActive(bool active) {
    engine::Button* button = _campButton.Get();
    if (!button) return;
    // Blocking the press and greying the look are separate steps, and the material is set on the
    // images below the button too.
    button->SetInteractable(active);
    for (engine::Image* image : button->gameObject().GetComponentsInChildren<engine::Image>()) {
        image->SetMaterial(active ? engine::UIMaterial::Default : engine::UIMaterial::Greyed);
    }
}

void AdventureMapUI::OnCampButton() {
    SetHighlightPvPButtonActive(false);
    _onCampButtonPressed.Invoke();
    screens::SendTap("set_camp_now");
}

// The state is asked for again instead of using _prevStatus, which may be older than the press.
// The hidden state is handled as well because the method can be called through the interface,
// without the button.
void AdventureMapUI::OnCastleButton() {
    SetHighlightPvPButtonActive(false);
    if (!_services.playerLogic || !_services.gameFactory) return;
    switch (_services.playerLogic->GetCastleButtonState()) {
        case CastleButtonState::Hided: _services.gameFactory->CreateInfoPopup(TextOf("text-id-need-free-castle")); return;
        case CastleButtonState::Disabled:
            screens::SendTap("show_castle_info");
            _services.gameFactory->CreateInfoPopup(TextOf("text-id-castle-defeat-the-boss"));
            return;
        case CastleButtonState::Enabled:
            screens::SendTap("show_castle_info");
            if (_services.uiSystem) _services.uiSystem->OpenPopup<BasePopup>(CastleRepairPopup::kPath);
            return;
    }
}

// The strings are the keys that tie the screen's data to the fields and its buttons to the
// methods. Some have a leading underscore and some do not; changing one here without the data
// breaks that tie.
void AdventureMapUI::Reflect(engine::Fields& f) {
    f("_objectSelectorMap", _objectSelectorMap);
    f("_campButton", _campButton);
    f("_castleButton", _castleButton);
    f("_chestsLineFilled", _chestsLineFilled);
    f("_chestsText", _chestsText);
    f("_pvpFindOpponentButton", _pvpFindOpponentButton);
    f("_highlightButtonPvP", _highlightButtonPvP);
    f("_highlightButtonCamp", _highlightButtonCamp);
    f("pvpFindCounts", pvpFindCounts);
    f("pvpTimer", pvpTimer);
    f("pvpButtonImages", pvpButtonImages);
    f("_mapScreenPointers", _mapScreenPointers);
    f("_screenPointerController", _screenPointerController);
    f.Method("OnCampButton", &AdventureMapUI::OnCampButton);
    f.Method("OnButtonPressedPvPFindOpponent", &AdventureMapUI::OnButtonPressedPvPFindOpponent);
    f.Method("OnButtonPressedRatings", &AdventureMapUI::OnButtonPressedRatings);
    f.Method("OnCastleButton", &AdventureMapUI::OnCastleButton);
}

engine::GameObject* AdventureMapUI::CampButtonObject() const {
    engine::Button* button = _campButton.Get();
    return button ? &button->gameObject() : nullptr;
}

} // namespace game
