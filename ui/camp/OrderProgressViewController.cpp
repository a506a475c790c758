/*
 * Polls an order's current stage or a character's hit points and writes the result to the title,
 * line and timer. The two set-ups share one repeating call name and clear each other's pointer, so
 * starting one display ends the other. Refreshes reach the order through Order(), which checks its
 * life token first, and the order's completed and cancelled events stop the polling.
 */
#include "ui/camp/OrderProgressViewController.h"

#include <algorithm>
#include <cmath>

#include "core/Converter.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeText.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrder2Stage.h"
#include "data/records/CharacterData.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Owner.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
constexpr std::string_view kRefreshCall = "RefreshProgress";
}

void OrderProgressViewController::Setup(IOrder2* order_) {
    CancelCalls(kRefreshCall);
    charData = nullptr;
    order = order_;
    // An order that is not Trackable has no life token, and an empty weak pointer also counts as
    // expired. The flag keeps the two cases apart, so Order() still returns such an order.
    const auto* trackable = dynamic_cast<const engine::Trackable*>(order_);
    _orderTracked = trackable != nullptr;
    _orderLife = trackable ? trackable->LifeToken() : std::weak_ptr<const void>();
    if (!order) return;

    if (engine::Text* title = processTitle.Get()) {
        // The title id is captured instead of the order, so composing the text again does not read
        // the order.
        LocalizeComposedText::Show(*title, [titleId = order->OrderTypeProcessTitleTextId()] {
            const LocalizationManager* texts = LocalizationManager::instance();
            return (texts ? texts->GetText(titleId) : std::string(LocalizationManager::kNotDefined)) + "...";
        });
    }
    order->OnCompleted().Add(this, &OrderProgressViewController::OnOrderEnded);
    order->OnCancelled().Add(this, &OrderProgressViewController::OnOrderEnded);
    // The repeating call first fires after half a second, so the first values are drawn here.
    RefreshProgress();
    CallRepeating(kRefreshCall, kRefreshSeconds, kRefreshSeconds, [this] { RefreshProgress(); });
}

void OrderProgressViewController::Setup(CharacterData* charData_) {
    CancelCalls(kRefreshCall);
    order = nullptr;
    _orderTracked = false;
    charData = charData_;
    if (!charData) return;
    if (engine::Text* title = processTitle.Get()) {
        LocalizeComposedText::Show(*title, [] {
            const LocalizationManager* texts = LocalizationManager::instance();
            return (texts ? texts->GetText("text-id-order-type-healing") : std::string(LocalizationManager::kNotDefined)) + "...";
        });
    }
    // A walking stage of an order shown earlier may have left the clock hidden.
    if (engine::GameObject* watch = watchIcon.Get()) watch->SetActive(true);
    RefreshProgressCharData();
    CallRepeating(kRefreshCall, kRefreshSeconds, kRefreshSeconds, [this] { RefreshProgressCharData(); });
}

void OrderProgressViewController::RefreshProgressCharData() {
    if (!charData) return;
    const float hp = std::clamp(charData->Hp().Value(), 0.f, CharacterData::MAX_CHARACTER_HP);
    if (engine::Image* line = progressLine.Get()) line->SetFillAmount(hp / CharacterData::MAX_CHARACTER_HP);
    if (engine::Text* timer = processTimer.Get()) {
        // The missing hit points times the healing seconds per point; the clamp above keeps this
        // from going below zero.
        const float left = (CharacterData::MAX_CHARACTER_HP - hp) * CharacterData::TENT_HEALING_SPEED_SECONDS_PER_HP;
        timer->SetText(Converter::SecondsToTimeString(static_cast<int>(std::trunc(left))));
    }
}

IOrder2* OrderProgressViewController::Order() const {
    if (_orderTracked && _orderLife.expired()) return nullptr;
    return order;
}

void OrderProgressViewController::OnOrderEnded(IOrder2* ended) {
    // Setup leaves its handlers on an earlier order, so the end of that one must not stop the
    // display of the current one.
    if (ended != order) return;
    // The last refresh has to come before the pointer is cleared, because it reads the order's
    // final stage.
    RefreshProgress();
    CancelCalls(kRefreshCall);
    order = nullptr;
}

void OrderProgressViewController::RefreshProgress() {
    IOrder2* shown = Order();
    IOrder2Stage* stage = shown ? shown->CurrentStage() : nullptr;
    // With no live order or no current stage, the widgets keep what they last showed.
    if (!stage) return;
    engine::Image* line = progressLine.Get();
    engine::Text* timer = processTimer.Get();
    const StageType type = stage->GetStageType();
    if (type == StageType::MoveToTarget || type == StageType::WaitingActor) {
        if (engine::GameObject* watch = watchIcon.Get()) watch->SetActive(false);
        if (line) line->SetFillAmount(0.f);
        if (timer) timer->SetText("");
        return;
    }
    if (engine::GameObject* watch = watchIcon.Get()) watch->SetActive(true);
    if (type == StageType::ReturnToStorage) {
        if (line) line->SetFillAmount(1.f);
        if (timer) timer->SetText(Converter::SecondsToTimeString(0));
        return;
    }
    // With 20 seconds in total and 5 left, the line is filled to 1 - 5/20 = 0.75. A remaining time
    // below zero counts as zero, and one above the total leaves the line empty.
    const float total = stage->TotalActionTime();
    const float left = std::max(0.f, stage->LastActionTime());
    // A stage without a length is as good as done.
    if (line) line->SetFillAmount(total > 0.f ? std::clamp(1.f - left / total, 0.f, 1.f) : 1.f);
    if (timer) timer->SetText(Converter::SecondsToTimeString(static_cast<int>(std::trunc(left))));
}

void OrderProgressViewController::Reflect(engine::Fields& f) {
    f("processTitle", processTitle);
    f("processTimer", processTimer);
    f("progressLine", progressLine);
    f("watchIcon", watchIcon);
}

} // namespace game
