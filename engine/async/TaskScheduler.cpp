/*
 * Drives spawned coroutine chains, called roots, from frame to frame. Spawn takes over a task's
 * frame and runs it at once; when it waits, Suspend records one PendingWait on the root, and
 * RunPhase later picks the waits that are due and passes their leaf frames to ResumeChain.
 * Stopping, finishing and the death of an owner go through Cancel, which only marks and queues the
 * root; DrainIfSafe destroys the queue once _depth is 0, so a running frame is not destroyed under
 * itself. _roots owns the roots, _order keeps spawn order and _byOwner finds them by component.
 */
#include "engine/async/TaskScheduler.h"

#include <algorithm>

#include "engine/core/SafeCall.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Index in the high half, generation in the low: index 2, generation 5 gives 0x0000000200000005.
// Handles that share an index but not a generation get different keys.
inline uint64_t RootOwnerKey(Handle h) noexcept { return (uint64_t(h.index) << 32) | h.generation; }
// A default handle marks a frame that is bound to no object, so it counts as alive.
inline bool FrameOwnerAlive(Handle bound) noexcept { return bound == Handle{} || ObjectTable::Resolve(bound) != nullptr; }
} // namespace

// --- entry points of the awaitables ---------------------------------------------------------

namespace detail {

uint64_t Suspend(RootState* root, std::coroutine_handle<> leaf, Handle leafBound, const WaitRequest& request) {
    // Thrown from await_suspend, this surfaces in the coroutine that tried to wait.
    if (!root) throw std::logic_error("A Task waited outside a spawned routine or async operation");
    return root->scheduler->Suspend(*root, leaf, leafBound, request);
}

void MakeReady(RootState* root, uint64_t token) noexcept {
    if (root) root->scheduler->MakeReady(*root, token);
}

void ContinueWith(RootState* root, std::coroutine_handle<> parent, Handle parentBound) noexcept {
    if (!root) return;
    // Called while the finished child is still inside its resume call, so the parent is only noted
    // here; ResumeChain picks it up when that call returns.
    root->next = parent;
    root->nextBound = parentBound;
}

void LogRootException(RootState* root, std::exception_ptr error) noexcept {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    // The name copied at spawn serves when the owner can no longer be resolved.
    std::string name = root ? root->ownerName : std::string("<none>");
    if (root) {
        if (Component* owner = root->owner.Get()) name = owner->GetName();
    }
    Log::Error("Exception in routine of '" + name + "': " + what);
}

} // namespace detail

// --- roots ----------------------------------------------------------------------------------

TaskScheduler::~TaskScheduler() {
    // From here Spawn refuses new roots, so _order cannot grow during the loop below.
    _shuttingDown = true;
    _draining = true;  // frame destructors that stop other roots only mark them
    // Whatever is left (owners normally end their roots first) goes in spawn order.
    for (detail::RootState* r : _order) {
        if (!r || !r->frame) continue;
        r->cancelled = true;
        r->wait = {};
        std::exchange(r->frame, {}).destroy();
    }
}

// Runs the body up to its first suspension before returning. The id may already be stale by then,
// since a body that finishes at once can be freed below; 0 means nothing was started.
uint64_t TaskScheduler::Spawn(Task<> task, Component& owner, StopOn stop) {
    // The frame now belongs to this function, so each early return must destroy it.
    auto h = task.Release();
    if (!h) return 0;
    if (h.promise().started || h.done()) {
        Log::Error("A Task that already ran cannot be started again on '" + owner.GetName() + "'");
        h.destroy();
        return 0;
    }
    if (_shuttingDown || !owner.IsAlive() || !FrameOwnerAlive(h.promise().bound)) {
        h.destroy();
        return 0;
    }
    auto state = std::make_unique<detail::RootState>();
    detail::RootState& r = *state;
    r.scheduler = this;
    r.id = _nextId++;
    r.owner = Ref<Component>(&owner);
    r.ownerHandle = owner.GetHandle();
    r.ownerName = owner.GetName();
    r.stop = stop;
    r.frame = h;
    // Remembering the slot lets Free clear the entry without searching _order.
    r.orderSlot = _order.size();
    // Must be set before the first resume: awaiters read root from the promise, and isRoot sends
    // an escaping exception to the log instead of storing it for a parent.
    h.promise().root = &r;
    h.promise().isRoot = true;
    h.promise().started = true;
    _order.push_back(&r);
    _byOwner[RootOwnerKey(r.ownerHandle)].push_back(r.id);
    _roots.emplace(r.id, std::move(state));

    // Copied because DrainIfSafe may free r.
    const uint64_t id = r.id;
    ++_depth;
    ResumeChain(r, h, h.promise().bound);
    --_depth;
    DrainIfSafe();
    return id;
}

detail::RootState* TaskScheduler::Find(uint64_t id) const noexcept {
    auto it = _roots.find(id);
    return it == _roots.end() ? nullptr : it->second.get();
}

bool TaskScheduler::IsRunning(uint64_t id) const noexcept {
    const detail::RootState* r = Find(id);
    // A cancelled or finished root stays in _roots until the next drain, so finding it is not
    // enough.
    return r && !r->cancelled && r->frame && !r->frame.done();
}

size_t TaskScheduler::runningCount() const noexcept {
    size_t n = 0;
    for (auto& [id, r] : _roots) n += (!r->cancelled && r->frame && !r->frame.done()) ? 1 : 0;
    return n;
}

// A routine may stop itself: it is marked now and destroyed after it has left the stack. Unknown
// ids are ignored.
void TaskScheduler::Stop(uint64_t id) noexcept {
    if (detail::RootState* r = Find(id)) {
        Cancel(*r);
        DrainIfSafe();
    }
}

void TaskScheduler::Stop(uint64_t id, Handle owner) noexcept {
    detail::RootState* r = Find(id);
    if (r && r->ownerHandle == owner) {
        Cancel(*r);
        DrainIfSafe();
    }
}

void TaskScheduler::StopOwnedBy(Handle owner, bool routinesOnly) noexcept {
    auto it = _byOwner.find(RootOwnerKey(owner));
    if (it == _byOwner.end()) return;
    // Copy: cancelling may destroy frames whose destructors start or stop other roots.
    std::vector<uint64_t> ids = it->second;
    for (uint64_t id : ids) {
        detail::RootState* r = Find(id);
        if (!r || (routinesOnly && r->stop != StopOn::DeactivateOrDestroy)) continue;
        Cancel(*r);
    }
    DrainIfSafe();
}

// The doomed flag keeps a root from being queued twice; a second entry would point to a root that
// the first had already freed.
void TaskScheduler::Cancel(detail::RootState& r) noexcept {
    r.cancelled = true;
    r.wait = {};  // never resumed again
    if (!r.doomed) {
        r.doomed = true;
        _doomed.push_back(&r);
    }
}

// Destroys doomed roots once no task is on the stack. A frame's destructors may stop or start
// other roots; those join the queue and go in the same loop.
void TaskScheduler::DrainIfSafe() noexcept {
    if (_depth > 0 || _draining) return;
    _draining = true;
    // Indexed, with the size read each time, because destructors can append to _doomed and
    // reallocate it.
    for (size_t i = 0; i < _doomed.size(); ++i) {
        detail::RootState* r = _doomed[i];
        if (r->running > 0) continue;  // cannot happen at depth 0; kept for safety
        // The frame goes before the root: its awaiters' destructors unregister waiters that still
        // hold a pointer to this root.
        if (r->frame) std::exchange(r->frame, {}).destroy();
        Free(*r);
    }
    _doomed.clear();
    _draining = false;
    // Compacts only when more than half the slots are empty: 100 slots with 49 roots qualify, with
    // 50 they do not.
    if (_order.size() > 64 && _order.size() > 2 * _roots.size()) Compact();
}

void TaskScheduler::Free(detail::RootState& r) noexcept {
    auto owned = _byOwner.find(RootOwnerKey(r.ownerHandle));
    if (owned != _byOwner.end()) {
        auto& ids = owned->second;
        ids.erase(std::remove(ids.begin(), ids.end(), r.id), ids.end());
        if (ids.empty()) _byOwner.erase(owned);
    }
    // Nulled rather than erased, so the slots stored in other roots stay right.
    _order[r.orderSlot] = nullptr;
    // Deletes the root, so r must not be used after this.
    _roots.erase(r.id);
}

// Closes gaps in place and keeps spawn order: A, null, C becomes A, C, and C's slot changes from 2
// to 1.
void TaskScheduler::Compact() noexcept {
    size_t out = 0;
    for (detail::RootState* r : _order) {
        if (!r) continue;
        r->orderSlot = out;
        _order[out++] = r;
    }
    _order.resize(out);
}

// Resumes `h` and then every parent that its finishing hands back, until the chain suspends or
// the root ends. Depth on the C stack stays that of one resume, however long the chain runs.
void TaskScheduler::ResumeChain(detail::RootState& r, std::coroutine_handle<> h, Handle bound) {
    ++r.running;
    ++_depth;
    while (h) {
        // Checked again before each resume, because the frame that just ran may have stopped this
        // root, destroyed an object or deactivated the owner.
        if (r.cancelled) break;
        if (!FrameOwnerAlive(bound)) {
            StopForDeadBound(r);
            break;
        }
        if (r.stop == StopOn::DeactivateOrDestroy) {
            Component* owner = r.owner.Get();
            if (!owner || !owner->gameObject().activeInHierarchy()) {
                Cancel(r);
                break;
            }
        }
        // Cleared so that a value found afterwards comes from this resume. If a child finishes,
        // ContinueWith stores its parent here and the loop resumes it; if the chain suspends, next
        // stays empty and the loop ends.
        r.next = {};
        h.resume();
        h = std::exchange(r.next, {});
        bound = r.nextBound;
    }
    --_depth;
    --r.running;
    if (r.frame && r.frame.done()) Cancel(r);  // finished: nothing will resume it; free it
}

void TaskScheduler::StopForDeadBound(detail::RootState& r) noexcept {
    Log::Warning("A routine of '" + r.ownerName +
                 "' was stopped: it belongs to an object that was destroyed (pass objects as Ref<T>)");
    Cancel(r);
}

uint64_t TaskScheduler::Suspend(detail::RootState& r, std::coroutine_handle<> leaf, Handle leafBound,
                                const detail::WaitRequest& request) {
    // A root stopped while running records no wait; the 0 tells an external awaiter not to
    // register.
    if (r.cancelled) return 0;
    const TimeState& t = engine().time();
    detail::PendingWait w;
    w.kind = request.kind;
    w.leaf = leaf;
    w.leafBound = leafBound;
    // A fresh token per wait lets late completions and outdated candidates be recognised and
    // ignored.
    w.token = _nextToken++;
    switch (request.kind) {
    // At time 10.0 a 0.25 second wait is due at 10.25. Negative lengths count as zero, which still
    // suspends until a later pass.
    case detail::WaitKind::ScaledTime: w.due = t.time + std::max(0.0, request.seconds); break;
    case detail::WaitKind::UnscaledTime: w.due = t.unscaledTime + std::max(0.0, request.seconds); break;
    // At least one frame: in frame 100, a request for 0 frames gives 101.
    case detail::WaitKind::Frames: w.frame = t.frameCount + static_cast<uint64_t>(std::max(1, request.frames)); break;
    case detail::WaitKind::EndOfFrame:
        // In frame 100 this gives 100 before the end-of-frame pass begins, and 101 once it has.
        w.frame = _endOfFrameRanFor == t.frameCount ? t.frameCount + 1 : t.frameCount;
        break;
    // Points into the awaiter inside the suspended frame, so it is valid only while that frame
    // exists.
    case detail::WaitKind::Until: w.condition = request.condition; break;
    case detail::WaitKind::External:
    case detail::WaitKind::None: break;
    }
    r.wait = w;
    return w.token;
}

void TaskScheduler::MakeReady(detail::RootState& r, uint64_t token) noexcept {
    if (!r.cancelled && r.wait.kind == detail::WaitKind::External && r.wait.token == token) r.wait.ready = true;
}

// --- frame phases ---------------------------------------------------------------------------

void TaskScheduler::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Routines) RunWaits(false);
    else if (phase == FramePhase::EndOfFrame) RunWaits(true);
}

void TaskScheduler::RunWaits(bool endOfFrame) {
    const TimeState& t = engine().time();
    // Set before any task resumes, so one that waits for the end of frame again during this pass
    // gets the next frame.
    if (endOfFrame) _endOfFrameRanFor = t.frameCount;
    // Only waits recorded before this pass: a task that waits again while we run resumes next time.
    const uint64_t tokenLimit = _nextToken;
    ++_depth;
    _candidates.clear();
    // Indexed because a predicate called below may spawn roots and grow _order.
    for (size_t i = 0; i < _order.size(); ++i) {
        detail::RootState* r = _order[i];
        if (!r || r->cancelled || r->wait.kind == detail::WaitKind::None || r->wait.token >= tokenLimit) continue;
        const detail::PendingWait& w = r->wait;
        if (endOfFrame != (w.kind == detail::WaitKind::EndOfFrame)) continue;  // the other pass's wait
        if (!FrameOwnerAlive(w.leafBound)) {
            // Its frame belongs to a destroyed object: never resumed, and its predicate (which may
            // read that object) never asked again.
            StopForDeadBound(*r);
            continue;
        }
        bool due = false;
        double key = 0.0;
        switch (w.kind) {
        case detail::WaitKind::ScaledTime:
            due = w.due <= t.time + kTimeEpsilon;
            // Relative to its own clock, so scaled and unscaled waits can be sorted together. At
            // time 10.0, a wait due at 9.9 gets -0.1 and runs before frame and external waits,
            // whose key is 0.
            key = w.due - t.time;
            break;
        case detail::WaitKind::UnscaledTime:
            due = w.due <= t.unscaledTime + kTimeEpsilon;
            key = w.due - t.unscaledTime;
            break;
        case detail::WaitKind::Frames:
        case detail::WaitKind::EndOfFrame: due = t.frameCount >= w.frame; break;
        case detail::WaitKind::External: due = w.ready; break;
        case detail::WaitKind::Until: {
            detail::Condition* c = w.condition;
            try {
                due = !c->predicate || c->predicate();
            } catch (...) {
                c->error = std::current_exception();  // rethrown inside the routine
                due = true;
            }
            break;
        }
        case detail::WaitKind::None: break;
        }
        if (due) _candidates.push_back({key, r->id, w.token});
    }
    // Stable: equal due times keep spawn order.
    std::stable_sort(_candidates.begin(), _candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    std::vector<Candidate> batch;
    batch.swap(_candidates);
    for (const Candidate& c : batch) {
        // Looked up again by id and token: an earlier task in the batch may have stopped this
        // root.
        detail::RootState* r = Find(c.id);
        if (!r || r->cancelled || r->wait.token != c.token) continue;
        std::coroutine_handle<> leaf = r->wait.leaf;
        Handle bound = r->wait.leafBound;
        // Cleared before resuming, because the resumed code may record its next wait here.
        r->wait = {};
        ResumeChain(*r, leaf, bound);
    }
    batch.clear();
    if (_candidates.empty()) _candidates.swap(batch);  // keep the buffer
    --_depth;
    DrainIfSafe();
    Compact();
}

// --- owners ---------------------------------------------------------------------------------

void TaskScheduler::OnComponentDeactivated(Component& component) {
    GameObject& object = component.gameObject();
    if (object.activeInHierarchy()) return;  // only this component was disabled: routines go on
    // The object went inactive: every routine of every component on it stops, disabled ones too.
    for (size_t i = 0; i < object.componentCount(); ++i) {
        // Passing true leaves StopOn::Destroy roots running through deactivation.
        if (Component* c = object.GetComponentAt(i)) StopOwnedBy(c->GetHandle(), true);
    }
}

// Passing false ends both kinds of root.
void TaskScheduler::OnObjectDestroyed(Object& object) { StopOwnedBy(object.GetHandle(), false); }

} // namespace engine
