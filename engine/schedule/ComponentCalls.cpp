// The named-call members of Component; the state lives in the Engine's CallScheduler.
#include "engine/platform/Log.h"
#include "engine/schedule/CallScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
CallScheduler& ComponentCallScheduler(const Component& c) { return c.scene().engine().GetSystem<CallScheduler>(); }
// Returns a pointer that the cancel and query members below test; for them, null simply means
// there is nothing to cancel or find.
CallScheduler* FindComponentCallScheduler(const Component& c) { return c.scene().engine().FindSystem<CallScheduler>(); }
} // namespace

CallId Component::CallLater(std::string_view name, double delay, std::function<void()> fn) {
    // A negative period marks a one-shot: RunPhase repeats only calls whose period is above zero.
    return ComponentCallScheduler(*this).Schedule(*this, name, delay, -1.0, std::move(fn));
}

CallId Component::CallRepeating(std::string_view name, double firstDelay, double period, std::function<void()> fn) {
    // The negated comparison refuses NaN along with zero and negatives. Without the test such a
    // call would be scheduled but run only once. The 0 returned is never a real id, since ids
    // start at 1.
    if (!(period > 0.0)) {
        Log::Error("Repeating call '" + std::string(name) + "' on '" + GetName() + "' needs a period above zero");
        return 0;
    }
    return ComponentCallScheduler(*this).Schedule(*this, name, firstDelay, period, std::move(fn));
}

CallId Component::CallAfterFrames(std::string_view name, int frames, std::function<void()> fn) {
    return ComponentCallScheduler(*this).ScheduleAfterFrames(*this, name, frames, std::move(fn));
}

void Component::CancelCalls(std::string_view name) {
    if (CallScheduler* s = FindComponentCallScheduler(*this)) s->Cancel(*this, name);
}

void Component::CancelCalls() {
    if (CallScheduler* s = FindComponentCallScheduler(*this)) s->CancelAll(*this);
}

void Component::CancelCall(CallId id) {
    if (CallScheduler* s = FindComponentCallScheduler(*this)) s->Cancel(id);
}

bool Component::IsCallPending(std::string_view name) const {
    CallScheduler* s = FindComponentCallScheduler(*this);
    return s && s->IsPending(*this, name);
}

} // namespace engine
