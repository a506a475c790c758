/*
 * Draws one order cell and keeps it in step with the order. Setup binds the order and its icons,
 * and UpdateState then picks one of three looks: a timer icon for walking, a running countdown for
 * work, or a waiting state that may show a stuck previous character. The countdown runs on figures
 * copied from the stage, which OnUpdate lowers each frame. Delayed calls go by name, so the
 * completion mark and the pulse can each be cancelled or restarted alone. The order and the
 * listened character are held through WatchedPtr and looked up again before use.
 */
#include "ui/orders/OrderView.h"

#include <cmath>

#include "core/CommonEvent.h"
#include "core/Constants.h"
#include "core/Converter.h"
#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "data/items/CharacterProfile.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrder2Stage.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

bool ActorIsStuck(const IOrder2Actor* actor) {
    if (!actor) return false;
    const Order2ActorStatus status = actor->StatusActor();
    return status == Order2ActorStatus::NoTool || status == Order2ActorStatus::StorageIsFull;
}

void OrderView::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    // Looks each service up only while its reference is unset, so repeated calls from Setup and a
    // tap cost little.
    if (!_uiSystem) _uiSystem = services.Resolve<IUISystem>();
    if (!_playerLogic) _playerLogic = services.Resolve<IPlayerLogic>();
}

void OrderView::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void OrderView::SetImageShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.Get()) i->gameObject().SetActive(shown);
}

// Ends what could still change the cell later: the countdown, the pending completion handler and
// the wait for another character.
void OrderView::ClearDisplay() {
    StopCountdown();
    CancelCalls(kCompletedCall);
    StopListeningPrevActor();
}

void OrderView::StopCountdown() { _countingDown = false; }

void OrderView::StopListeningPrevActor() {
    // If the character is already gone there is nothing to unsubscribe from, and only the
    // reference is dropped.
    if (IOrder2Actor* actor = _listenedActor.Get()) actor->OnStartOrder().Remove(this, &OrderView::OnPrevActorStartNewOrder);
    _listenedActor.Reset();
}

void OrderView::SetupEmpty() {
    Inject();
    transform().SetSiblingIndex(1000);
    ClearDisplay();
    // Cleared before SetupStatusBadIcon below, which then hides the warning and finds no order to
    // judge.
    myOrder.Reset();
    SetImageShown(_orderIcon, false);
    SetImageShown(_characterIcon, false);
    SetImageShown(_timerIcon, false);
    if (engine::Text* text = _timerText.Get()) text->gameObject().SetActive(false);
    SetShown(_completedMark, false);
    if (engine::Image* fill = _fillImage.Get()) fill->SetFillAmount(0.f);
    SetupStatusBadIcon();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&transform())) rect->SetSizeDelta({kEmptySize, kEmptySize});
}

void OrderView::ShowActorIcon(IOrder2Actor* actor) {
    engine::Image* icon = _characterIcon.Get();
    if (!icon) return;
    const CharacterData* character = actor && _playerLogic ? _playerLogic->GetCharacter(actor->ActorId()) : nullptr;
    const CharacterProfile* profile = character ? character->Profile() : nullptr;
    // No character, no profile or an empty sprite all hide the icon, so a previous character's
    // picture cannot linger.
    const bool shown = profile && !profile->IconSprite().empty();
    if (shown) icon->SetSprite(profile->IconSprite().path);
    icon->SetEnabled(shown);
    icon->gameObject().SetActive(shown);
}

void OrderView::Setup(IOrder2* order) {
    Inject();
    // Bound before SetupStatusBadIcon, which reads the order from here and not from a parameter.
    myOrder.Reset(order);
    if (engine::Image* icon = _orderIcon.Get()) {
        const engine::SpriteRef sprite = order ? order->Icon() : engine::SpriteRef();
        if (!sprite.empty()) icon->SetSprite(sprite.path);
        icon->SetEnabled(!sprite.empty());
        icon->gameObject().SetActive(!sprite.empty());
    }
    ShowActorIcon(order ? order->MyActor() : nullptr);
    // Starts empty; the real share is drawn once UpdateState finds a work stage.
    if (engine::Image* fill = _fillImage.Get()) fill->SetFillAmount(0.f);
    SetupStatusBadIcon();
}

void OrderView::UpdateState(IOrder2* order) {
    if (!order) return;
    // Whoever we waited for is looked at afresh: a view never listens twice.
    StopListeningPrevActor();
    SetupStatusBadIcon();
    engine::Image* fill = _fillImage.Get();
    engine::Text* text = _timerText.Get();
    if (order->State() != Order2State::WaitingActor) {
        ShowActorIcon(order->MyActor());
        IOrder2Stage* stage = order->CurrentStage();
        if (!stage) return;
        const StageType type = stage->GetStageType();
        // Walking shows the timer icon alone, without a share or figures, so a countdown left from
        // an earlier stage is stopped.
        if (type == StageType::MoveToTarget || type == StageType::ReturnToStorage) {
            StopCountdown();
            if (fill) fill->gameObject().SetActive(false);
            if (text) text->gameObject().SetActive(false);
            SetImageShown(_timerIcon, true);
            return;
        }
        if (fill) fill->gameObject().SetActive(true);
        if (text) text->gameObject().SetActive(true);
        SetImageShown(_timerIcon, false);
        // Copied once rather than read each frame; every UpdateState during a work stage replaces
        // them with the stage's own figures, which corrects any drift.
        _countdownTotal = stage->TotalActionTime();
        _countdownLast = stage->LastActionTime();
        _countingDown = true;
        OnUpdate();  // the first figures now, not a frame later
        return;
    }
    StopCountdown();
    // Hidden first; only a stuck previous character brings the icon back below.
    SetImageShown(_characterIcon, false);
    if (fill) fill->gameObject().SetActive(false);
    SetImageShown(_timerIcon, false);
    if (text) text->gameObject().SetActive(false);
    IOrder2Actor* prev = order->MyPrevActor();
    // The order waits for someone. If the character who had it before is stuck, that character is
    // shown with the timer icon until it starts another order.
    if (ActorIsStuck(prev)) {
        ShowActorIcon(prev);
        SetImageShown(_timerIcon, true);
        prev->OnStartOrder().Add(this, &OrderView::OnPrevActorStartNewOrder);
        // Remembers whom we subscribed to, so that StopListeningPrevActor can remove the same
        // subscription.
        _listenedActor.Reset(prev);
    }
}

void OrderView::OnUpdate() {
    if (!_countingDown) return;
    // Checked before drawing, so the value 0 is still shown and the widgets go only once the time
    // has dropped below it.
    if (_countdownLast < 0.f) {
        if (engine::Image* fill = _fillImage.Get()) fill->gameObject().SetActive(false);
        if (engine::Text* text = _timerText.Get()) text->gameObject().SetActive(false);
        SetImageShown(_timerIcon, false);
        StopCountdown();
        return;
    }
    // The bar shows the share left: 4 s of 10 gives 0.4. A stage with no total time shows an empty
    // bar instead of dividing by zero.
    if (engine::Image* fill = _fillImage.Get()) fill->SetFillAmount(_countdownTotal > 0.f ? _countdownLast / _countdownTotal : 0.f);
    if (engine::Text* text = _timerText.Get()) {
        text->SetText(Converter::SecondsToTimeString(static_cast<int>(std::trunc(_countdownLast))));
    }
    // Lowered after drawing, so the first call shows the stage's figure unchanged.
    _countdownLast -= engine::Time::deltaTime();
}

void OrderView::OnPrevActorStartNewOrder(IOrder2* started) {
    // If the character takes up this very order, icons and subscription stay as they are until the
    // next UpdateState. Any other order means it has moved on, so it is no longer shown here.
    if (started && started == myOrder.Address()) return;
    SetImageShown(_characterIcon, false);
    SetImageShown(_timerIcon, false);
    StopListeningPrevActor();
}

void OrderView::SetupStatusBadIcon() {
    // Hidden up front, so each early return below leaves no old warning behind.
    SetShown(orderStatusBadIcon, false);
    IOrder2* order = myOrder.Get();
    if (!order) return;
    // The character on the order comes first; the previous one is judged only while nobody is
    // assigned.
    IOrder2Actor* actor = order->MyActor() ? order->MyActor() : order->MyPrevActor();
    if (!actor) return;
    // A character already busy with something else is not stuck on this order.
    if (actor->MyOrder() && actor->MyOrder() != order) return;
    if (ActorIsStuck(actor)) SetShown(orderStatusBadIcon, true);
}

void OrderView::SetCompleted(std::function<void(OrderView*)> onHandler) {
    // The pulse and the countdown are stopped first, so neither draws over the finished look.
    StopSelectedEffect();
    StopCountdown();
    if (engine::Image* fill = _fillImage.Get()) fill->gameObject().SetActive(false);
    SetImageShown(_timerIcon, false);
    SetShown(_completedMark, true);
    SetupStatusBadIcon();
    // One pending end of the mark per view: a second completion replaces the first.
    CancelCalls(kCompletedCall);
    // Scheduled even with an empty handler, because CompletedShown answers by whether this call is
    // still pending.
    CallLater(kCompletedCall, kCompletedSeconds, [this, onHandler = std::move(onHandler)] {
        if (onHandler) onHandler(this);
    });
}

void OrderView::ShowSelectedEffect(bool cycled) {
    // Ends a running pulse first; otherwise two chains of steps would drive the same object.
    StopSelectedEffect();
    PulseStep(0, cycled);
}

// Each step starts one tween and schedules the next step: grow from 1 to 1.5, settle to 1.3, then
// hide. One pulse takes two steps of 0.5 s, 1 s in all.
void OrderView::PulseStep(int step, bool cycled) {
    engine::GameObject* effect = selectedEffect.Get();
    if (!effect) return;
    switch (step) {
    case 0:
        effect->transform().SetLocalScale({1.f, 1.f, 1.f});
        effect->SetActive(true);
        engine::Tween::Scale(effect->transform(), kPulseScale, static_cast<float>(kPulseStepSeconds));
        break;
    case 1: engine::Tween::Scale(effect->transform(), kPulseSettleScale, static_cast<float>(kPulseStepSeconds)); break;
    default:
        effect->SetActive(false);
        // Step 0 schedules its own successor, so this branch returns without scheduling another.
        if (cycled) PulseStep(0, true);
        return;
    }
    CallLater(kPulseCall, kPulseStepSeconds, [this, step, cycled] { PulseStep(step + 1, cycled); });
}

void OrderView::StopSelectedEffect() {
    CancelCalls(kPulseCall);
    if (engine::GameObject* effect = selectedEffect.Get()) {
        // Cancelling the call stops only the next step; the tween already running has to be killed
        // separately.
        engine::Tween::Kill(effect->transform());
        effect->SetActive(false);
    }
}

void OrderView::OnOrderViewPressed() {
    IOrder2* order = myOrder.Get();
    // A tap on an empty cell, or one whose order is gone, sends no event and opens nothing.
    if (!order) return;
    CommonEvent::SendEvent("UITap", {"button_name", "order_icon"});
    Inject();
    if (IUISystem* ui = _uiSystem.Get()) ui->OpenPopup<BasePopup>(Constants::ORDER_ACTIONS_POPUP, PopupArgs{order});
}

void OrderView::OnDestroyed() {
    // Removes the subscription on the listened character, which could otherwise call into a
    // destroyed view.
    ClearDisplay();
    StopSelectedEffect();
}

void OrderView::Reflect(engine::Fields& f) {
    f("_orderIcon", _orderIcon);
    f("_fillImage", _fillImage);
    f("_characterIcon", _characterIcon);
    f("_timerIcon", _timerIcon);
    f("_timerText", _timerText);
    f("_completedMark", _completedMark);
    f("selectedEffect", selectedEffect);
    f("orderStatusBadIcon", orderStatusBadIcon);
    f.Method("OnOrderViewPressed", &OrderView::OnOrderViewPressed);
}

} // namespace game
