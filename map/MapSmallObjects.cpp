/*
 * Runs three independent map helpers. The van's bubble is checked shortly after activation and
 * again on each adventure-map UI message, and is created or removed by whether the player logic
 * reports a wounded character. The exit trigger advances the saved map and opens it when the van
 * enters. The castle view refreshes its screen offset on each fixed update for others to read.
 */
#include "map/MapSmallObjects.h"

#include "core/CharacterStatusType.h"
#include "core/CommonHelper.h"
#include "core/ICharacterStatusPopup.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/MessageBase.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "map/AdventureMapPlayer.h"

namespace game {

namespace {
constexpr const char* kUpdateStatusUi = "UpdateStatusUI";
} // namespace

// --- the van's bubble --------------------------------------------------------------------------------

void StatusPopupController::OnActivate() {
    _services.Inject(scene());
    // Drops a check still waiting from an earlier activation, so that only one is pending.
    CancelCalls(kUpdateStatusUi);
    CallLater(kUpdateStatusUi, kFirstCheckSeconds, [this] { UpdateStatusUI(); });
    disp.Dispose();
    disp = CommonHelper::ListenEvent(ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI, [this](const MessageBase&) { UpdateStatusUI(); });
}

// Stops the updates but leaves a shown bubble up; OnDestroyed is what takes it down.
void StatusPopupController::OnDeactivate() {
    disp.Dispose();
    CancelCalls(kUpdateStatusUi);
}

void StatusPopupController::OnDestroyed() {
    disp.Dispose();
    ClearSomeUI();
}

void StatusPopupController::UpdateStatusUI() {
    if (!_services.playerLogic) return;
    if (_services.playerLogic->GetFirstWoundedCharacter()) ShowWoundedStatusOnVan();
    else ClearSomeUI();
}

void StatusPopupController::ShowWoundedStatusOnVan() {
    // A bubble closed by its own tap is gone: a new one may come.
    if (_vanStatusPopup && !_bubble) _vanStatusPopup = nullptr;
    if (_vanStatusPopup || !_services.gameFactory) return;
    // The bubble can be tapped after this component is gone; the Ref is then empty and the tap
    // does nothing.
    engine::Ref<StatusPopupController> self(this);
    _vanStatusPopup = _services.gameFactory->CreateStatusPopup(transform(), CharacterStatusType::Wounded, [self] {
        if (!self) return;
        // Set before the event is raised, so that listeners which open the camp find the focus
        // already chosen.
        if (self->_services.gameController) self->_services.gameController->SetLocationStartParam(LocationStartParamT::FocusOnWounded);
        self->OnMyPressed.Invoke();
    });
    // The plain interface pointer cannot tell that its object was destroyed. The Ref empties when
    // that happens, which is how the check at the top knows a tapped bubble from a shown one.
    _bubble = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(_vanStatusPopup));
    if (_vanStatusPopup) _vanStatusPopup->SetCloseOnClick(true);
}

void StatusPopupController::ClearSomeUI() {
    if (engine::Component* bubble = _bubble.Get()) {
        if (!bubble->gameObject().IsDestroyPending()) scene().Destroy(bubble->gameObject());
    }
    _bubble = {};
    _vanStatusPopup = nullptr;
}

// --- the map's exit ------------------------------------------------------------------------------------

void MapOpenerTrigger::Entered(engine::Collider& other) {
    // Enter and stay both land here, so the flag is what limits the opening to once until
    // OnTriggerExit clears it. The van's collider may sit on a child object, hence the search
    // through the parents.
    if (_isPlayerEntered || !other.gameObject().GetComponentInParent<AdventureMapPlayer>()) return;
    _isPlayerEntered = true;
    OpenMap();
}

void MapOpenerTrigger::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().GetComponentInParent<AdventureMapPlayer>()) _isPlayerEntered = false;
}

void MapOpenerTrigger::OpenMap() {
    _services.Inject(scene());
    // OpenAdventureMap is given no index, so the saved map has to move on first.
    if (_services.playerLogic) _services.playerLogic->SetNextAdventureMap();
    if (_services.gameController) _services.gameController->OpenAdventureMap();
}

void MapOpenerTrigger::Reflect(engine::Fields& f) { f("_adventureMapIndex", _adventureMapIndex); }

// --- the castle on the screen --------------------------------------------------------------------------

void CastleView::OnFixedUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(transform().position());
    // On a 1920 by 1080 screen a castle at pixel (1200, 300) gives (240, -240), and one at (960,
    // 540) gives zero. The depth is dropped.
    _castlePosOnTheScreen = {screen.x - static_cast<float>(engine::Screen::width()) * 0.5f,
                             screen.y - static_cast<float>(engine::Screen::height()) * 0.5f, 0.f};
}

} // namespace game
