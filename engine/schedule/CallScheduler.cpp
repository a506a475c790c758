/*
 * Keeps delayed and repeating callbacks in one list and runs the due ones in the NamedCalls phase.
 * Both scheduling methods build a Call and hand it to Add, which stamps its id, sequence and owner
 * key and enters it in the list and the lookup maps. Every ending, whether by running, cancelling
 * or the owner's destruction, goes through Kill, which only marks the call dead and fixes the
 * counts. CompactIfIdle frees dead calls later, once no callback is running, so the pointers held
 * by RunPhase stay valid.
 */
#include "engine/schedule/CallScheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/SafeCall.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"

namespace engine {

namespace {
// The index goes above bit 31 and the generation below: index 5, generation 2 gives 0x500000002.
// Handles that share an index but not a generation thus get different keys.
inline uint64_t CallOwnerKey(const Object& o) noexcept {
    Handle h = o.GetHandle();
    return (uint64_t(h.index) << 32) | h.generation;
}
} // namespace

CallScheduler::CallId CallScheduler::Add(Component& owner, std::string_view name, std::unique_ptr<Call> call) {
    if (!owner.IsAlive()) {
        Log::Warning("Named call '" + std::string(name) + "' ignored: its component is destroyed");
        return 0;
    }
    call->id = _nextId++;
    call->seq = _nextSeq++;
    call->owner = Ref<Component>(&owner);
    call->ownerKey = CallOwnerKey(owner);
    call->name = std::string(name);
    Call* raw = call.get();
    // The earliest marks must drop with each new call, or RunPhase's early exit could skip the
    // frame it is due in.
    if (raw->byFrames) _earliestFrame = std::min(_earliestFrame, raw->dueFrame);
    else _earliestDue = std::min(_earliestDue, raw->due);
    _calls.push_back(std::move(call));
    _byId[raw->id] = raw;
    ++_liveByOwner[raw->ownerKey];
    ++_live;
    return raw->id;
}

CallScheduler::CallId CallScheduler::Schedule(Component& owner, std::string_view name, double delay, double period,
                                              std::function<void()> fn) {
    auto call = std::make_unique<Call>();
    // A negative delay counts as zero. Even then the call waits for the next scan of the list.
    call->due = engine().time().time + std::max(0.0, delay);
    call->period = period;
    call->fn = std::move(fn);
    return Add(owner, name, std::move(call));
}

CallScheduler::CallId CallScheduler::ScheduleAfterFrames(Component& owner, std::string_view name, int frames,
                                                         std::function<void()> fn) {
    auto call = std::make_unique<Call>();
    call->byFrames = true;
    // At least one frame ahead: at frame 100, both 0 and 1 give frame 101.
    call->dueFrame = engine().time().frameCount + static_cast<uint64_t>(std::max(1, frames));
    call->fn = std::move(fn);
    return Add(owner, name, std::move(call));
}

void CallScheduler::Kill(Call& call) noexcept {
    // Makes a second Kill harmless; the counts would otherwise drop twice.
    if (!call.live) return;
    call.live = false;
    --_live;
    _byId.erase(call.id);
    auto it = _liveByOwner.find(call.ownerKey);
    // Entries vanish at zero, so finding an owner's key in the map means it has a live call.
    if (it != _liveByOwner.end() && --it->second <= 0) _liveByOwner.erase(it);
}

// Drops dead calls while no call runs. Their functions are destroyed after the list is whole
// again, since a captured object's destructor may schedule or cancel calls itself.
void CallScheduler::CompactIfIdle() {
    if (_running > 0 || _calls.size() == _live) return;
    std::vector<std::unique_ptr<Call>> dead;
    size_t out = 0;
    for (size_t i = 0; i < _calls.size(); ++i) {
        if (_calls[i]->live) _calls[out++] = std::move(_calls[i]);
        else dead.push_back(std::move(_calls[i]));
    }
    _calls.resize(out);
    dead.clear();
}

void CallScheduler::Cancel(const Component& owner, std::string_view name) {
    const uint64_t key = CallOwnerKey(owner);
    if (!_liveByOwner.contains(key)) return;
    for (size_t i = 0; i < _calls.size(); ++i) {
        Call& c = *_calls[i];
        if (c.live && c.ownerKey == key && c.name == name) Kill(c);
    }
    CompactIfIdle();
}

void CallScheduler::CancelAll(const Component& owner) {
    const uint64_t key = CallOwnerKey(owner);
    if (!_liveByOwner.contains(key)) return;
    for (size_t i = 0; i < _calls.size(); ++i) {
        Call& c = *_calls[i];
        if (c.live && c.ownerKey == key) Kill(c);
    }
    CompactIfIdle();
}

void CallScheduler::Cancel(CallId id) {
    auto it = _byId.find(id);
    if (it == _byId.end()) return;
    Kill(*it->second);
    CompactIfIdle();
}

bool CallScheduler::IsPending(const Component& owner, std::string_view name) const {
    const uint64_t key = CallOwnerKey(owner);
    if (!_liveByOwner.contains(key)) return false;
    for (auto& c : _calls) {
        if (c->live && c->ownerKey == key && c->name == name) return true;
    }
    return false;
}

bool CallScheduler::IsPending(CallId id) const { return _byId.contains(id); }

void CallScheduler::RunPhase(FramePhase phase) {
    if (phase != FramePhase::NamedCalls || _live == 0) return;
    const TimeState& t = engine().time();
    // Most frames nothing is due: skip the scan until the earliest due time or frame comes.
    if (_earliestDue > t.time + kTimeEpsilon && _earliestFrame > t.frameCount) return;
    // Only calls scheduled before this pass: one scheduled (or re-armed) by a call runs next frame.
    const uint64_t seqLimit = _nextSeq;
    struct Due {
        double key;
        uint64_t seq;
        Call* call;
    };
    std::vector<Due> due;
    _earliestDue = std::numeric_limits<double>::infinity();
    _earliestFrame = std::numeric_limits<uint64_t>::max();
    for (auto& c : _calls) {
        if (!c->live) continue;
        if (c->seq < seqLimit && (c->byFrames ? t.frameCount >= c->dueFrame : c->due <= t.time + kTimeEpsilon)) {
            // Frame calls sort as if due right now, after time calls that are overdue: at time 10,
            // a call due at 9.9 runs first.
            due.push_back({c->byFrames ? t.time : c->due, c->seq, c.get()});
        } else if (c->byFrames) {
            _earliestFrame = std::min(_earliestFrame, c->dueFrame);
        } else {
            _earliestDue = std::min(_earliestDue, c->due);
        }
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; });

    ++_running;
    for (const Due& d : due) {
        Call& c = *d.call;  // stays allocated until compaction, which waits for _running == 0
        // An earlier callback in this pass may have cancelled it.
        if (!c.live) continue;
        Component* owner = c.owner.Get();
        if (!owner) {
            Kill(c);
            continue;
        }
        const bool repeating = c.period > 0.0;
        if (!repeating) Kill(c);  // a one-shot is no longer pending inside its own callback
        // An escaping exception would skip the other due calls and leave _running raised, which
        // would block compaction for good.
        try {
            c.fn();
        } catch (const std::exception& e) {
            LogCallbackException(owner, ("named call '" + c.name + "'").c_str(), e.what());
        } catch (...) {
            LogCallbackException(owner, ("named call '" + c.name + "'").c_str(), "unknown exception");
        }
        // The callback may have cancelled its own call or destroyed the owner; then it must not be
        // re-armed.
        if (repeating && c.live) {
            // Advancing from the old due time, not from now, avoids drift: due 1.0 with period 0.5
            // becomes 1.5 even if run at 1.2. After a long frame the call catches up one run per
            // pass.
            c.due += c.period;
            c.seq = _nextSeq++;
            _earliestDue = std::min(_earliestDue, c.due);
        }
    }
    --_running;
    CompactIfIdle();
}

void CallScheduler::OnObjectDestroyed(Object& object) {
    const uint64_t key = CallOwnerKey(object);
    if (!_liveByOwner.contains(key)) return;
    for (size_t i = 0; i < _calls.size(); ++i) {
        Call& c = *_calls[i];
        if (c.live && c.ownerKey == key) Kill(c);
    }
    CompactIfIdle();
}

} // namespace engine
