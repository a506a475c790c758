#include "core/SwipeSender.h"

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/schedule/CallByName.h"

namespace game {

void SwipeSender::OnPointerDown(engine::PointerEventData& eventData) {
    timer = engine::Time::time();
    deltaStart = eventData.position;
}

void SwipeSender::OnPointerUp(engine::PointerEventData& eventData) {
    if (!(engine::Time::time() - timer < limitTimeSwap)) return;
    const float width = static_cast<float>(engine::Screen::width());
    if (width <= 0.f) return;  // no screen yet: there is nothing to measure the swipe against
    delta = engine::Vector2((eventData.position.x - deltaStart.x) / width, (eventData.position.y - deltaStart.y) / width);
    // Squared lengths, so a swipe of exactly the limit compares equal to it and sends nothing.
    if (delta.sqrMagnitude() > kMinSwipeLength * kMinSwipeLength) CallLater("SendEvent", kSendDelaySec, [this] { SendEvent(); });
}

void SwipeSender::OnPointerClick(engine::PointerEventData&) {}

void SwipeSender::SendEvent() {
    engine::GameObject* target = targetObj.Get();
    if (!target || targetFunc.empty()) return;
    engine::CallByName(*target, targetFunc, delta);
}

} // namespace game
