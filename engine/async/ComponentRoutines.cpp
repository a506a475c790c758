// The routine members of Component; the roots live in the Engine's TaskScheduler.
#include "engine/async/TaskScheduler.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Spawning needs a scheduler and takes the reference; stopping and querying use the pointer form
// below and accept that none is found.
TaskScheduler& ComponentTaskScheduler(const Component& c) { return c.scene().engine().GetSystem<TaskScheduler>(); }
TaskScheduler* FindComponentTaskScheduler(const Component& c) { return c.scene().engine().FindSystem<TaskScheduler>(); }
} // namespace

// An empty handle means refusal; the body, held by value, is then destroyed without having run.
RoutineHandle Component::StartRoutine(Task<void> body) {
    if (!IsAlive() || !gameObject().activeInHierarchy()) {
        Log::Warning("Routine not started: '" + GetName() + "' is inactive");
        return {};
    }
    return {ComponentTaskScheduler(*this).Spawn(std::move(body), *this, StopOn::DeactivateOrDestroy)};
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (!handle) return;
    // The scheduler compares owners, so another component's routine keeps running, yet the
    // caller's handle is cleared either way.
    if (TaskScheduler* s = FindComponentTaskScheduler(*this)) s->Stop(handle.id, GetHandle());
    handle = {};
}

void Component::StopAllRoutines() {
    // Passing true spares operations begun with RunAsync, which are spawned with StopOn::Destroy.
    if (TaskScheduler* s = FindComponentTaskScheduler(*this)) s->StopOwnedBy(GetHandle(), true);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    TaskScheduler* s = FindComponentTaskScheduler(*this);
    return handle && s && s->IsRunning(handle.id);
}

RoutineHandle Component::RunAsync(Task<void> body) {
    // Activity is not checked here: an inactive object may start an operation, and deactivation
    // does not end it.
    if (!IsAlive()) {
        Log::Warning("Async operation not started: '" + GetName() + "' is destroyed");
        return {};
    }
    return {ComponentTaskScheduler(*this).Spawn(std::move(body), *this, StopOn::Destroy)};
}

} // namespace engine
