/*
 * Each engine callback compares _event with its own moment and calls the virtual OnDo on a match;
 * HandleCall matches none of them, so OnDo then waits for a direct call.
 */
#include "core/analytics/AnalyticsEventBase.h"

namespace game {

void AnalyticsEventBase::OnStart() {
    if (_event == Event::Start) OnDo();
}

void AnalyticsEventBase::OnActivate() {
    if (_event == Event::Enable) OnDo();
}

void AnalyticsEventBase::OnDeactivate() {
    if (_event == Event::Disable) OnDo();
}

void AnalyticsEventBase::Reflect(engine::Fields& f) {
    f("_event", _event);
    f("eventName", eventName);
    f.Method("OnDo", &AnalyticsEventBase::OnDo);
}

} // namespace game
