/*
 * Runs the popup through which one order is finished, sped up or cancelled. Setup takes the order
 * from the first argument, listens for its end, points the camera at its target and starts a
 * repeating scan that keeps finishFree current. A button either acts at once or hides this popup
 * and opens a second one, whose answer comes back through a handler. Those handlers test closed
 * first, since the order may have ended in the meantime. OnPressedClosePopup runs once and gives
 * back what Setup took: the scan, the status button, the camera focus and the order's handlers.
 */
#include "ui/orders/OrderActionsPopup.h"

#include <cmath>

#include "characters/CharacterView.h"
#include "core/CommonEvent.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/MessageBase.h"
#include "core/camera/CameraController2.h"
#include "data/hints/IHintSystem.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemSpeedup.h"
#include "data/items/Storage.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrder2Stage.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/camera/Camera.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"
#include "ui/camp/OrderProgressViewController.h"
#include "ui/character/CharacterPopup.h"
#include "ui/character/CharacterStatusPopup.h"
#include "ui/orders/OrderFinishNowConfirmationPopup.h"
#include "ui/orders/OrderSpeedupPopup.h"
#include "ui/orders/OrderView.h"

namespace game {

namespace {

// Ties CallRepeating in Setup to CancelCalls in the close; both must use the same name or the scan
// would go on after the close.
constexpr std::string_view kStatusScanCall = "ScanLastActionTime";
// A character farther along the ray than this counts as not hit, and the tap then closes the
// popup.
constexpr float kCharacterRayLength = 1000.f;

using screens::Localized;


} // namespace

// A service that is not bound leaves its reference empty, which is why the methods below test each
// service before using it.
void OrderActionsPopup::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    if (services.IsBound<IUISystem>()) _uiSystem = services.Resolve<IUISystem>();
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
    if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
    if (services.IsBound<IGameController>()) _gameController = services.Resolve<IGameController>();
    if (services.IsBound<IGameFactory>()) _gameFactory = services.Resolve<IGameFactory>();
    if (services.IsBound<IHintSystem>()) _hintSystem = services.Resolve<IHintSystem>();
}

// The previous actor is asked only when the order has no current one. Both may be missing, so
// ActorIsStuck can be handed null.
bool OrderActionsPopup::StatusOrderNoToolOrStorageIsFull(const IOrder2* o) {
    if (!o) return false;
    const IOrder2Actor* actor = o->MyActor() ? o->MyActor() : o->MyPrevActor();
    return ActorIsStuck(actor);
}

void OrderActionsPopup::Setup(const PopupArgs& args) {
    Inject();
    BasePopup::Setup(args);
    if (engine::Text* price = finishNowPrice.Get()) price->SetText(engine::Format("{0}", kFinishPrice));
    if (!args.empty()) {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing. The
        // argument must be held as exactly IOrder2*; a pointer to a derived class would not match,
        // and the popup would close as if it had no order.
        if (const auto* o = std::any_cast<IOrder2*>(&args.front())) order.Reset(*o);
    }
    IOrder2* shown = order.Get();
    if (!shown) {
        engine::Log::Error("The order actions popup was opened without an order; it closes");
        OnPressedClosePopup();
        return;
    }
    shown->OnCompleted().Add(this, &OrderActionsPopup::OnCompletedOrderHandler);
    // A cancelled order (by the scheduler, not this popup) leaves nothing to act on either.
    shown->OnCancelled().Add(this, &OrderActionsPopup::OnCompletedOrderHandler);
    if (engine::Transform* target = shown->TargetView()) {
        IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
        if (CameraController2* camera = stage ? stage->GetCameraController() : nullptr) {
            camera->SetFocusOnObject(target, true);
            // Set only when a camera really took the focus, so the close releases nothing it does
            // not hold.
            _cameraFocused = true;
        }
    }
    if (OrderProgressViewController* view = orderViewController.Get()) view->Setup(shown);
    // Scanned once by hand, as the repeating call first runs after kScanSeconds; otherwise an
    // order that is already free would show its price for half a second.
    ScanLastActionTime();
    CallRepeating(kStatusScanCall, kScanSeconds, kScanSeconds, [this] { ScanLastActionTime(); });
    PrepareStatusIconForTapIfCan();
}

// Looks only at the order's previous actor, and finds its bubble by comparing character ids.
// Without a matching bubble, or a button inside it, nothing is changed and ClearStatusButton later
// has nothing to undo.
void OrderActionsPopup::PrepareStatusIconForTapIfCan() {
    const IOrder2* shown = order.Get();
    const IOrder2Actor* prev = shown ? shown->MyPrevActor() : nullptr;
    if (!prev) return;
    const Order2ActorStatus status = prev->StatusActor();
    if (status != Order2ActorStatus::NoTool && status != Order2ActorStatus::StorageIsFull) return;
    CharacterStatusPopup* bubble = nullptr;
    for (CharacterStatusPopup* candidate : scene().FindAll<CharacterStatusPopup>(false)) {
        if (candidate->Character() && candidate->Character()->Id() == prev->ActorId()) {
            bubble = candidate;
            break;
        }
    }
    engine::Button* button = bubble ? bubble->GetComponentInChildren<engine::Button>() : nullptr;
    if (!button) return;
    // The button draws and takes taps above the popup's shade, as a hint's raised control does.
    engine::GameObject& object = button->gameObject();
    engine::Canvas* canvas = object.GetComponent<engine::Canvas>();
    // The button's state is recorded before it is changed: whether it had a canvas, and that
    // canvas's override flag and order. ClearStatusButton restores from these three values.
    _statusCanvasAdded = canvas == nullptr;
    if (!canvas) canvas = object.AddComponent<engine::Canvas>();
    _statusCanvasOverride = canvas->overrideSorting();
    _statusCanvasOrder = canvas->sortingOrder();
    const engine::CanvasGroup* dim = _hintSystem ? _hintSystem->HintDim() : nullptr;
    const engine::Canvas* dimCanvas = dim ? engine::FindCanvasAbove(dim->gameObject()) : nullptr;
    // A canvas on the dim object itself takes precedence over one found above it.
    if (dim && dim->GetComponent<engine::Canvas>()) dimCanvas = dim->GetComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    // One step above the shade: a dim canvas at order 100 puts the button at 101, and with no dim
    // canvas it gets 0 + 1 = 1.
    canvas->SetSortingOrder((dimCanvas ? dimCanvas->sortingOrder() : 0) + 1);
    _statusCanvas = canvas;
    // Only a raycaster added here is remembered, so the cleanup leaves alone one that the button
    // already had.
    if (!object.GetComponent<engine::GraphicRaycaster>()) _statusRaycaster = object.AddComponent<engine::GraphicRaycaster>();
    myStatusButton = button;
    charStatusPopup = bubble;
    bubble->OnPreClicked().Add(this, &OrderActionsPopup::OnPrevPressedClosePopup);
}

// Undoes PrepareStatusIconForTapIfCan. Both the close and OnDestroyed call it; the references are
// emptied at the end, so a second call finds nothing to do.
void OrderActionsPopup::ClearStatusButton() {
    if (CharacterStatusPopup* bubble = charStatusPopup.Get()) {
        bubble->OnPreClicked().Remove(this, &OrderActionsPopup::OnPrevPressedClosePopup);
    }
    // The raycaster goes first, while the canvas it was added to work with still exists.
    if (engine::GraphicRaycaster* raycaster = _statusRaycaster.Get()) scene().DestroyNow(*raycaster);
    if (engine::Canvas* canvas = _statusCanvas.Get()) {
        canvas->SetOverrideSorting(_statusCanvasAdded ? false : _statusCanvasOverride);
        // A canvas added by the popup is destroyed; one that was there before gets its old order
        // back along with its old override flag.
        if (_statusCanvasAdded) {
            scene().DestroyNow(*canvas);
        } else {
            canvas->SetSortingOrder(_statusCanvasOrder);
        }
    }
    _statusRaycaster.Reset();
    _statusCanvas.Reset();
    myStatusButton.Reset();
    charStatusPopup.Reset();
}

void OrderActionsPopup::OnPrevPressedClosePopup() {
    screens::SendTap("character_status");
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    if (CameraController2* camera = stage ? stage->GetCameraController() : nullptr) camera->ResetTarget(true);
    // Cleared before the close, which would otherwise also call UnfocusObjects on a camera that
    // has just been reset.
    _cameraFocused = false;
    OnPressedClosePopup();
}

void OrderActionsPopup::ScanLastActionTime() {
    const IOrder2* shown = order.Get();
    const IOrder2Stage* stage = shown ? shown->ActionStage() : nullptr;
    // The limit is inclusive: with 30 seconds left the finish is free, with 30.5 it still costs
    // coins. An order without an action stage is never free.
    const bool free = stage && stage->LastActionTime() <= kFreeSeconds;
    if (free == finishFree && _finishShownOnce) return;
    finishFree = free;
    _finishShownOnce = true;
    UpdateFinishButton();
}

void OrderActionsPopup::UpdateFinishButton() {
    if (engine::GameObject* coin = finishNowPriceGoldIcon.Get()) coin->SetActive(!finishFree);
    if (engine::Text* price = finishNowPrice.Get()) {
        price->SetText(finishFree ? Localized("text-id-speedup-order-finish-free") : engine::Format("{0}", kFinishPrice));
    }
}

// Narrower than StatusOrderNoToolOrStorageIsFull: it asks only the current actor, ignores a
// missing tool, and needs the default storage to have no free slot. A single free slot makes it
// false even while the actor still reports a full storage.
bool OrderActionsPopup::StorageIsFullAndThisOrderNotFinished() const {
    const IPlayerData* player = _playerData.Get();
    const Storage* storage = player ? player->Inventory().DefaultStorage() : nullptr;
    const IOrder2* shown = order.Get();
    if (!storage || !shown || storage->FreeSlots() > 0) return false;
    const IOrder2Actor* actor = shown->MyActor();
    return actor && actor->StatusActor() == Order2ActorStatus::StorageIsFull;
}

CharacterView* OrderActionsPopup::FindCharacterView(const std::string& id) const {
    for (CharacterView* view : scene().FindAll<CharacterView>(false)) {
        if (view->Id() == id) return view;
    }
    return nullptr;
}

// Returns true when the order is in its MoveToTarget stage and its character lacks the required
// equipment. The callers then close the popup instead of finishing or spending anything.
bool OrderActionsPopup::ShowHintIfNotExistEquipment() {
    IOrder2* shown = order.Get();
    if (!shown || !shown->MyActor()) return false;
    const IOrder2Stage* stage = shown->CurrentStage();
    if (!stage || stage->GetStageType() != StageType::MoveToTarget) return false;
    const EquipmentType needed = shown->RequiredEquipment();
    if (needed == EquipmentType::Nothing) return false;
    const CharacterData* character = _playerLogic ? _playerLogic->GetCharacter(shown->MyActor()->ActorId()) : nullptr;
    if (!character || character->Equipment().HasEquipment(needed, true)) return false;
    CharacterView* view = FindCharacterView(shown->MyActor()->ActorId());
    // The card may be missing when the character has no view in the scene or there is no factory.
    // The answer is still true, because the tool is lacking either way.
    ICharacterPopup* card = view && _gameFactory ? _gameFactory->CreateCharacterPopup(*view) : nullptr;
    // The card opens on the missing tool's slot, lit.
    if (auto* popup = dynamic_cast<CharacterPopup*>(card)) popup->HighlightEquipmentItemView(needed, false, true);
    return true;
}

bool OrderActionsPopup::PlayStuckReaction() {
    IOrder2* shown = order.Get();
    if (!shown || !StatusOrderNoToolOrStorageIsFull(shown)) return false;
    IOrder2Actor* prev = shown->MyPrevActor();
    // A cast from the actor interface across to the view. It gives null when there is no previous
    // actor or when that actor is not a CharacterView, and the caller then carries on as if
    // nothing were stuck.
    auto* view = dynamic_cast<CharacterView*>(prev);
    if (!view) return false;
    if (prev->StatusActor() == Order2ActorStatus::NoTool) view->PlayNoToolReaction();
    else view->PlayFullStorageReaction();
    return true;
}

void OrderActionsPopup::OpenFullStoragePopup() {
    if (IUISystem* ui = _uiSystem.Get()) {
        // The order is handed over before the close below, while this popup still holds it.
        ui->OpenPopup<BasePopup>(Constants::TRY_FINISH_ORDER_BUT_FULL_STORAGE_POPUP, PopupArgs{order.Get()});
    }
    OnPressedClosePopup();
}

// Brings the popup back after a second popup had hidden it, unless it was closed in the meantime.
void OrderActionsPopup::ShowAgain() {
    if (!closed) gameObject().SetActive(true);
}

// A full storage is handled before the price matters, so the player is not asked to confirm a
// payment for an order that cannot be finished.
void OrderActionsPopup::OnPressedButtonFinishNow() {
    if (StorageIsFullAndThisOrderNotFinished()) {
        OpenFullStoragePopup();
        return;
    }
    if (finishFree) {
        FinishNowAction();
        return;
    }
    IUISystem* ui = _uiSystem.Get();
    auto* confirm = ui ? ui->OpenPopup<OrderFinishNowConfirmationPopup>(Constants::ORDER_FINISH_NOW_CONFIRMATION_POPUP) : nullptr;
    if (!confirm) return;
    // Hidden only once the confirmation exists; if it fails to open, this popup stays on screen
    // and usable.
    gameObject().SetActive(false);
    confirm->OnConfirmed.Add(this, &OrderActionsPopup::OnConfirmFinish);
}

void OrderActionsPopup::OnConfirmFinish(bool confirmed) {
    if (closed) return;
    if (!confirmed) {
        ShowAgain();
        return;
    }
    // FinishNowAction goes by finishFree as it stands now, not as it was when the confirmation
    // opened.
    FinishNowAction();
}

// Reached from the free button, the confirmation and the speed-up popup, so it repeats the storage
// test that only the button has made. In the last two cases the popup is hidden, so an exit that
// neither closes it nor opens another popup must call ShowAgain.
void OrderActionsPopup::FinishNowAction() {
    if (closed) return;
    if (StorageIsFullAndThisOrderNotFinished()) {
        OpenFullStoragePopup();
        return;
    }
    IOrder2* shown = order.Get();
    if (!shown || (!shown->MyActor() && !shown->MyPrevActor())) {
        // Nobody to finish it: the popup comes back rather than staying hidden with the camera held.
        ShowAgain();
        return;
    }
    if (finishFree) {
        // The reaction is tried first, and the equipment card opens only if no reaction was
        // played. Either one takes the place of finishing: the order is not completed and no event
        // is sent.
        if (PlayStuckReaction() || ShowHintIfNotExistEquipment()) {
            OnPressedClosePopup();
            return;
        }
        CommonEvent::SendEvent("OrderFinishedByUser", {"type", "order", "paid", "free"});
    } else {
        const int coins = _playerData ? _playerData->Coins().Value() : 0;
        // Exactly 50 coins are enough, 49 are not. Missing player data counts as 0 coins and also
        // leads to the popup about too few coins.
        if (coins < kFinishPrice) {
            IUISystem* ui = _uiSystem.Get();
            auto* shortOf = ui ? ui->OpenPopup<OrderFinishNowConfirmationPopup>(Constants::ORDER_FINISH_NOW_NOT_ENOUGH_COINS_POPUP)
                               : nullptr;
            if (!shortOf) {
                ShowAgain();
                return;
            }
            gameObject().SetActive(false);
            shortOf->OnConfirmed.Add(this, &OrderActionsPopup::OnConfirmNotEnoughCoins);
            return;
        }
        CommonEvent::SendEvent("OrderFinishedByUser", {"type", "order", "paid", "by_coins"});
        if (_playerLogic) _playerLogic->AddCoins(-kFinishPrice);
    }
    // If completing raises OnCompleted, OnCompletedOrderHandler has already closed the popup and
    // the call below returns at once. Otherwise that call does the closing.
    shown->CompleteNow();
    OnPressedClosePopup();
}

void OrderActionsPopup::OnConfirmNotEnoughCoins(bool confirmed) {
    if (closed) return;
    if (!confirmed) {
        ShowAgain();
        return;
    }
    if (IUISystem* ui = _uiSystem.Get()) ui->OpenPopup<BasePopup>(Constants::SHOP_POPUP, PopupArgs{0});
    OnPressedClosePopup();
}

void OrderActionsPopup::OnPressedButtonUseSpeedups() {
    IUISystem* ui = _uiSystem.Get();
    auto* speedup = ui ? ui->OpenPopup<OrderSpeedupPopup>(Constants::ORDER_SPEEDUP_POPUP, PopupArgs{order.Get()}) : nullptr;
    if (!speedup) return;
    gameObject().SetActive(false);
    // Kept so that OnUsingSpeedups can read the selection, and so that closing this popup can
    // close the other one with it.
    orderSpeedupPopup = speedup;
    speedup->OnUsingSpeedups.Add(this, &OrderActionsPopup::OnUsingSpeedups);
    speedup->OnCloseWithCode().Add(this, &OrderActionsPopup::OnSpeedupClosed);
}

void OrderActionsPopup::OnUsingSpeedups() {
    OrderSpeedupPopup* speedup = orderSpeedupPopup.Get();
    if (!speedup || closed) return;
    // Tested before UseSpeedups, so no items are spent on an order whose character lacks its tool.
    if (ShowHintIfNotExistEquipment()) {
        OnPressedClosePopup();
        return;
    }
    UseSpeedups(speedup->SelectedSpeedups(), speedup->SelectedTotalSeconds());
}

void OrderActionsPopup::OnSpeedupClosed(OrderSpeedupPopup::ReturnCode code) {
    // Forgotten first, so that a close of this popup further down does not try to close the
    // speed-up popup again.
    orderSpeedupPopup.Reset();
    if (closed) return;
    if (code == OrderSpeedupPopup::ReturnCode::FinishNow) {
        // The free period may have begun since the last scan, so finishFree is refreshed before it
        // decides whether coins are taken. This way skips the confirmation popup.
        ScanLastActionTime();
        FinishNowAction();
    } else {
        ShowAgain();
    }
}

void OrderActionsPopup::UseSpeedups(const std::map<std::shared_ptr<ItemSpeedup>, int>& selectedSpeedups,
                                    int totalSpeedupSeconds) {
    IOrder2* shown = order.Get();
    if (!shown || selectedSpeedups.empty()) return;
    // The fraction is dropped in the player's favour: with 90.9 seconds left remaining is 90, so
    // 90 seconds of speed-ups finish the order.
    const int remaining = static_cast<int>(std::trunc(shown->TotalLastActionTime()));
    // The items leave the storage before the order may finish and close everything.
    auto spend = [&] {
        Storage* storage = _playerData ? _playerData->Inventory().DefaultStorage() : nullptr;
        // Without a default storage nothing is removed and no save is requested.
        if (!storage) return;
        for (const auto& [item, count] : selectedSpeedups) {
            if (item && count > 0) storage->RemoveFromStack(item, count, false, false);
        }
        // Published after the loop, so the save is requested with all the chosen items already
        // removed.
        engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
    };
    const bool overNow = totalSpeedupSeconds >= remaining;
    if (!overNow) {
        // With 90 seconds left and 60 chosen, the order keeps about 30. The time is cut before
        // spend asks for a save, so both changes are in place by then.
        shown->DecrementActionTime(static_cast<float>(totalSpeedupSeconds));
        spend();
    } else {
        // Comes before spend, so a stuck character's reaction costs the player no items.
        if (PlayStuckReaction()) {
            OnPressedClosePopup();
            return;
        }
        spend();
        // The count is the number of different items, not of pieces: 3 of one and 2 of another are
        // sent as 2.
        CommonEvent::SendEvent("UserUseSpeedups", {"type", "order", "count", static_cast<int>(selectedSpeedups.size()), "time",
                                                   totalSpeedupSeconds, "last_seconds", remaining, "order_is_overed_now", true});
        // Left to the end because completing can close this popup and the speed-up popup through
        // OnCompletedOrderHandler. There is no close call in this branch; it relies on that
        // handler.
        shown->CompleteNow();
        return;
    }
    CommonEvent::SendEvent("UserUseSpeedups", {"type", "order", "count", static_cast<int>(selectedSpeedups.size()), "time",
                                               totalSpeedupSeconds, "last_seconds", remaining, "order_is_overed_now", false});
}

void OrderActionsPopup::OnPressedButtonCancelOrder() {
    // A second press before the popup is gone must not cancel (and refund) twice.
    if (closed) return;
    screens::SendTap("order_cancel");
    if (IOrder2* shown = order.Get()) {
        // Closed first: the cancel may drop the order, and nothing here may touch it afterwards.
        shown->OnCompleted().Remove(this, &OrderActionsPopup::OnCompletedOrderHandler);
        // With both handlers off, the cancel cannot run the close from inside CancelNow.
        shown->OnCancelled().Remove(this, &OrderActionsPopup::OnCompletedOrderHandler);
        shown->CancelNow();
    }
    OnPressedClosePopup();
}

void OrderActionsPopup::OnCompletedOrderHandler(IOrder2*) { OnPressedClosePopup(); }

void OrderActionsPopup::OnPressedClosePopup() {
    if (closed) return;
    // Set before anything is released, because the steps below can call back into this popup.
    // Closing the speed-up popup, for example, may raise OnSpeedupClosed, which then returns
    // without showing this one again.
    closed = true;
    CancelCalls(kStatusScanCall);
    // The base close must leave this object alive, as the lines below still use its members.
    BasePopup::OnPressedClosePopup();
    ClearStatusButton();
    if (_cameraFocused) {
        IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
        if (CameraController2* camera = stage ? stage->GetCameraController() : nullptr) camera->UnfocusObjects(false);
        _cameraFocused = false;
    }
    if (IOrder2* shown = order.Get()) {
        shown->OnCompleted().Remove(this, &OrderActionsPopup::OnCompletedOrderHandler);
        shown->OnCancelled().Remove(this, &OrderActionsPopup::OnCompletedOrderHandler);
    }
    if (OrderSpeedupPopup* speedup = orderSpeedupPopup.Get()) {
        if (_uiSystem) _uiSystem->ClosePopup(Constants::ORDER_SPEEDUP_POPUP, &speedup->gameObject());
        orderSpeedupPopup.Reset();
    }
}

void OrderActionsPopup::OnTapToCharacter(CharacterView& charView) {
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    if (CameraController2* camera = stage ? stage->GetCameraController() : nullptr) camera->ResetTarget(true);
    // The camera was reset above, so the close must not unfocus it as well.
    _cameraFocused = false;
    const std::string id = charView.Id();
    // Closed before the character's card is created, so the status button and the order's handlers
    // are already released when the card appears.
    OnPressedClosePopup();
    if (_gameFactory) _gameFactory->CreateCharacterPopup(charView);
    CommonEvent::SendEvent("UITap", {"button_name", "character", "id", id});
}

void OrderActionsPopup::OnDestroyed() {
    // The status button belongs to the character's bubble, not to this popup, so it needs its own
    // canvas settings back and the handler removed even here.
    ClearStatusButton();
    // Destroyed without a close (a scene change): the order must not call back into a dead popup.
    if (IOrder2* shown = order.Get()) {
        shown->OnCompleted().Remove(this, &OrderActionsPopup::OnCompletedOrderHandler);
        shown->OnCancelled().Remove(this, &OrderActionsPopup::OnCompletedOrderHandler);
    }
}

void OrderActionsPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_buttonFinishOrderNow", _buttonFinishOrderNow);
    f("finishNowPrice", finishNowPrice);
    f("finishNowPriceGoldIcon", finishNowPriceGoldIcon);
    f("orderViewController", orderViewController);
    // The three button handlers are registered by name for the template, so a renamed method needs
    // its string and the template kept in step.
    f.Method("OnPressedButtonFinishNow", &OrderActionsPopup::OnPressedButtonFinishNow);
    f.Method("OnPressedButtonUseSpeedups", &OrderActionsPopup::OnPressedButtonUseSpeedups);
    f.Method("OnPressedButtonCancelOrder", &OrderActionsPopup::OnPressedButtonCancelOrder);
}

// --- the surface behind the panel ------------------------------------------------------------------

void OrderActionsBackTapCharacterCatcher::OnPointerClick(engine::PointerEventData& eventData) {
    OrderActionsPopup* popup = targetPopup.Get();
    engine::Camera* camera = engine::Camera::main();
    // Without a popup or a main camera the tap is ignored.
    if (!popup || !camera) return;
    const engine::Ray ray = camera->ScreenPointToRay({eventData.position.x, eventData.position.y, 0.f});
    engine::RaycastHit hit;
    CharacterView* view = nullptr;
    // Only the Character layer is tested, so scenery in front of a character does not block the
    // tap.
    if (engine::Physics::Raycast(ray, hit, kCharacterRayLength, engine::LayerMask::GetMask({"Character"}))) {
        engine::Transform* hitTr = hit.transform.Get();
        // The collider may sit on a child object, so the view is searched for upwards from it. A
        // hit with no CharacterView above it is treated as a miss.
        view = hitTr ? hitTr->gameObject().GetComponentInParent<CharacterView>() : nullptr;
    }
    if (view) {
        popup->OnTapToCharacter(*view);
    } else {
        // A tap on the dimmed camp beside the panel puts the popup away, as the back key does.
        popup->OnPressedClosePopup();
    }
}

void OrderActionsBackTapCharacterCatcher::Reflect(engine::Fields& f) { f("targetPopup", targetPopup); }

} // namespace game
