/*
 * Tells taps apart with one delayed call: a press notes the time and schedules the long tap, and a
 * release cancels whatever is still pending before it checks for a short one.
 */
#include "core/ShortLongTapsSender.h"

#include "engine/core/Time.h"
#include "engine/schedule/CallByName.h"

namespace game {

void ShortLongTapsSender::OnPointerDown(engine::PointerEventData&) {
    timer = engine::Time::time();
    // Each press schedules its own; a release cancels them all.
    CallLater("WaitForLongTap", longTimeSec, [this] { WaitForLongTap(); });
}

void ShortLongTapsSender::OnPointerUp(engine::PointerEventData&) {
    CancelCalls("WaitForLongTap");
    // With the default 0.4 s hold, a release after 0.1 s sends false and one after 0.3 s sends
    // nothing.
    if (engine::Time::time() - timer < kShortTapSec) SendEvent(false);
}

void ShortLongTapsSender::WaitForLongTap() { SendEvent(true); }

void ShortLongTapsSender::SendEvent(bool longTap) {
    engine::GameObject* target = targetObj.Get();
    if (!target || targetFunc.empty()) return;
    engine::CallByName(*target, targetFunc, longTap);
}

} // namespace game
