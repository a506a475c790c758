#include "engine/tween/TweenSystem.h"

#include <cmath>
#include <new>

#include "engine/core/SafeCall.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

uint64_t NextTweenId() {
    static uint64_t next = 0;  // process-wide, so handles from one engine never name another's tweens
    return ++next;
}

double TweenSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0; }

} // namespace

namespace {
// The last engine asked and its system: finding a system hashes its type name, and every tween
// made or changed asks. Cleared when that system goes, so a new engine at the same address
// never gets a dead system.
struct TweenSystemCache {
    const Engine* engine = nullptr;
    TweenSystem* system = nullptr;
};
TweenSystemCache g_tweenSystemCache;
} // namespace

TweenSystem::TweenSystem() { _nodes.Grow(); }

TweenSystem::~TweenSystem() {
    if (g_tweenSystemCache.system == this) g_tweenSystemCache = {};
}

TweenSystem* TweenSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        Log::Error("A tween was made with no engine running");
        return nullptr;
    }
    if (g_tweenSystemCache.engine != e) g_tweenSystemCache = {e, &e->GetSystem<TweenSystem>()};
    return g_tweenSystemCache.system;
}

TweenSystem* TweenSystem::Existing() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (g_tweenSystemCache.engine == e) return g_tweenSystemCache.system;
    TweenSystem* s = e->FindSystem<TweenSystem>();
    if (s) g_tweenSystemCache = {e, s};
    return s;
}

// --- creating -----------------------------------------------------------------------------

uint32_t TweenSystem::Allocate() {
    if (!_free.empty()) {
        uint32_t index = _free.back();
        _free.pop_back();
        return index;
    }
    return _nodes.Grow();
}

void TweenSystem::AddRecord(uint32_t index) {
    TweenNode& n = _nodes[index];
    n.id = NextTweenId();
    n.createdAt = engine().time().time;
    n.record = static_cast<uint32_t>(_records.size());
    TweenRecord r;
    r.node = index;
    r.flags = TweenRecord::kLive;
    _records.push_back(r);
}

Tween TweenSystem::Create(OwnerRef target, std::unique_ptr<tweendetail::Plumbing> plumbing, double duration,
                          Ease ease) {
    if (!plumbing) {
        Log::Error("A tween was made without a way to read or write its value");
        return Tween();
    }
    uint32_t index = Allocate();
    TweenNode& n = _nodes[index];
    n.target = std::move(target);
    n.plumbing = std::move(plumbing);
    n.duration = TweenSeconds(duration);
    n.RefreshTiming();
    n.ease = ease;
    AddRecord(index);
    return Tween(index, n.id);
}

Tween TweenSystem::CreateChannel(Transform& target, TweenNode::Channel channel, Vector3 end, double duration) {
    uint32_t index = Allocate();
    TweenNode& n = _nodes[index];
    n.target = OwnerRef::Of(&target);
    n.channel = channel;
    n.channelEnd = end;
    n.duration = TweenSeconds(duration);
    n.RefreshTiming();
    AddRecord(index);
    return Tween(index, n.id);
}

Sequence TweenSystem::CreateSequence() {
    uint32_t index = Allocate();
    TweenNode& n = _nodes[index];
    n.isSequence = true;
    n.ease = Ease::Linear;
    AddRecord(index);
    return Sequence(index, n.id);
}

TweenNode* TweenSystem::Find(uint32_t index, uint64_t id) {
    if (index == 0 || index >= _nodes.size() || id == 0) return nullptr;
    TweenNode& n = _nodes[index];
    return n.id == id ? &n : nullptr;
}

bool TweenSystem::Adopt(uint32_t sequence, uint32_t childIndex, uint64_t childId, double start) {
    TweenNode& seq = _nodes[sequence];
    TweenNode* child = Find(childIndex, childId);
    if (!child || child->state != TweenNode::State::Waiting || child->parent != 0) {
        Log::Error("A sequence can take only a new tween that is in no other sequence");
        return false;
    }
    for (uint32_t up = sequence; up != 0; up = _nodes[up].parent) {
        if (up == childIndex) {
            Log::Error("A sequence cannot contain itself");
            return false;
        }
    }
    if (child->loops < 0) {
        Log::Warning("A tween with endless loops inside a sequence plays its loop once");
        child->loops = 1;
        child->RefreshTiming();
    }
    child->parent = sequence;
    // It leaves the frame list: its sequence drives it now.
    if (child->record != TweenNode::kNoRecord) {
        _records[child->record].flags = 0;
        child->record = TweenNode::kNoRecord;
        ++_deadRecords;
    }
    TweenNode::Item item;
    item.node = childIndex;
    item.start = TweenSeconds(start);
    seq.items.push_back(std::move(item));
    seq.lastStart = TweenSeconds(start);
    seq.duration = std::max(seq.duration, TweenSeconds(start) + FullDuration(*child));
    seq.RefreshTiming();
    return true;
}

// --- control ------------------------------------------------------------------------------

void TweenSystem::MarkDone(TweenNode& n) {
    if (n.state == TweenNode::State::Done) return;
    n.state = TweenNode::State::Done;
    if (n.record != TweenNode::kNoRecord) {
        _records[n.record].flags = TweenRecord::kFinished;
        n.record = TweenNode::kNoRecord;
        ++_deadRecords;
    }
}

void TweenSystem::RefreshRecord(TweenNode& n) {
    if (n.record == TweenNode::kNoRecord) return;
    TweenRecord& r = _records[n.record];
    r.flags = TweenRecord::kLive;
    if (n.unscaled) r.flags |= TweenRecord::kUnscaled;
    // Fast only once it has started: before that the general path captures the start value.
    if (n.channel == TweenNode::Channel::None || !n.startCaptured || n.invDuration <= 0.0) return;
    r.flags |= TweenRecord::kFast;
    if (n.loopType == LoopType::Yoyo) r.flags |= TweenRecord::kYoyo;
    if (n.loops != 1) r.flags |= TweenRecord::kLooping;
    if (n.hasUpdateCallback) r.flags |= TweenRecord::kUpdateCallback;
    r.target = n.target.handle();
    r.address = static_cast<const char*>(n.target.address());
    if (const Object* o = n.target.object()) {
        r.objectAddress = reinterpret_cast<const char*>(&static_cast<const Transform*>(o)->gameObject());
    }
    r.channel = n.channel;
    r.ease = n.ease;
    r.beginAt = n.createdAt + n.delay;
    r.invDuration = n.invDuration;
    r.endInner = n.full < 0.0 ? std::numeric_limits<double>::infinity() : n.full - n.delay - kTimeEpsilon;
    r.start = n.channelStart;
    r.delta = n.channelEnd - n.channelStart;
}

void TweenSystem::SetUnscaled(TweenNode& n, bool unscaled) {
    if (n.unscaled == unscaled) return;
    const TimeState& ts = engine().time();
    const double elapsed = (n.unscaled ? ts.unscaledTime : ts.time) - n.createdAt;
    n.unscaled = unscaled;
    n.createdAt = (unscaled ? ts.unscaledTime : ts.time) - elapsed;
    RefreshRecord(n);
}

bool TweenSystem::IsActive(const TweenNode& n) const {
    if (n.state == TweenNode::State::Done) return false;
    if (n.parent != 0) return true;  // its sequence decides
    return n.isSequence || n.target.alive();
}

void TweenSystem::Complete(TweenNode& n, bool withCallbacks) {
    if (n.state == TweenNode::State::Done) return;
    if (n.parent != 0) {
        Log::Error("A tween inside a sequence is completed through its sequence");
        return;
    }
    double full = n.full;
    if (full < 0.0) {
        // Endless loops: the end of the loop in progress.
        const TimeState& ts = engine().time();
        double position = (n.unscaled ? ts.unscaledTime : ts.time) - n.createdAt - n.delay;
        double loopsDone = n.duration > 0.0 ? std::floor(std::max(0.0, position) / n.duration) + 1.0 : 1.0;
        full = n.delay + n.duration * loopsDone;
    }
    ++_depth;
    Evaluate(n, full, withCallbacks, true);
    Finish(n, withCallbacks);
    --_depth;
}

int TweenSystem::KillTarget(const OwnerRef& target) {
    int count = 0;
    for (size_t i = 0; i < _records.size(); ++i) {
        if (!(_records[i].flags & TweenRecord::kLive)) continue;
        TweenNode& n = _nodes[_records[i].node];
        if (n.state == TweenNode::State::Done || !n.target.SameAs(target)) continue;
        MarkDone(n);
        ++count;
    }
    return count;
}

int TweenSystem::CompleteTarget(const OwnerRef& target, bool withCallbacks) {
    // A snapshot: completion callbacks may start new tweens on the same target.
    std::vector<uint32_t> matching;
    for (const TweenRecord& r : _records) {
        if (!(r.flags & TweenRecord::kLive)) continue;
        const TweenNode& n = _nodes[r.node];
        if (n.state != TweenNode::State::Done && n.target.SameAs(target)) matching.push_back(r.node);
    }
    for (uint32_t index : matching) Complete(_nodes[index], withCallbacks);
    return static_cast<int>(matching.size());
}

bool TweenSystem::IsTweening(const OwnerRef& target) const {
    for (const TweenRecord& r : _records) {
        if (!(r.flags & TweenRecord::kLive)) continue;
        const TweenNode& n = _nodes[r.node];
        if (n.state != TweenNode::State::Done && n.target.SameAs(target)) return true;
    }
    return false;
}

int TweenSystem::ActiveCount() const {
    int count = 0;
    for (const TweenRecord& r : _records) {
        if ((r.flags & TweenRecord::kLive) && IsActive(_nodes[r.node])) ++count;
    }
    return count;
}

// --- the frame ----------------------------------------------------------------------------

void TweenSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const TimeState& ts = engine().time();
    const double clocks[2] = {ts.time, ts.unscaledTime};
    ++_depth;
    // Tweens made by callbacks during this pass start with the next frame.
    const size_t count = _records.size();
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < count; ++i) {
        // Targets lie all over the heap: ask for the transform a few tweens on while this one
        // runs (its pose is on the first and third cache lines).
        if (i + kAhead < count && (_records[i + kAhead].flags & TweenRecord::kFast)) {
            const TweenRecord& ahead = _records[i + kAhead];
            ObjectTable::Prefetch(ahead.target);
            __builtin_prefetch(ahead.address);
            __builtin_prefetch(ahead.address + 128);
            __builtin_prefetch(ahead.objectAddress + 64);  // its parent link
        }
        const TweenRecord& r = _records[i];
        const uint8_t flags = r.flags;
        if (!(flags & TweenRecord::kLive)) continue;
        const uint32_t node = r.node;
        const double clock = clocks[(flags & TweenRecord::kUnscaled) ? 1 : 0];
        if (flags & TweenRecord::kFast) {
            // A running transform channel tween, in the fewest steps: this is the per-frame
            // cost of most tweens. Its end and a dead target take the general path.
            const double inner = clock - r.beginAt;
            Object* target = inner < r.endInner ? ObjectTable::Resolve(r.target) : nullptr;
            if (target) {
                double t = inner * r.invDuration;  // below 1 for a single loop, which has not ended
                if (flags & TweenRecord::kLooping) {
                    const int loop = static_cast<int>(t);  // not negative: truncation is floor
                    t -= loop;
                    if ((flags & TweenRecord::kYoyo) && (loop & 1)) t = 1.0 - t;
                }
                const float eased = Easing::Evaluate(r.ease, static_cast<float>(t));
                Transform& transform = *static_cast<Transform*>(target);
                const Vector3 value = r.start + r.delta * eased;
                // A root's world position is its local one: skip the parent lookup.
                if (r.channel == TweenNode::Channel::Position && !transform.gameObject().parent()) {
                    transform.SetLocalPosition(value);
                } else {
                    WriteChannel(transform, r.channel, value);
                }
                if (flags & TweenRecord::kUpdateCallback) Fire(_nodes[node].onUpdate);
                continue;
            }
        }
        Step(node, clock);
    }
    --_depth;
    Sweep();
}

// The general path: sequences, tweens with plumbing, starts, ends and dead targets.
void TweenSystem::Step(uint32_t index, double clock) {
    TweenNode& n = _nodes[index];
    if (n.parent != 0 || n.state == TweenNode::State::Done) return;
    const double elapsed = clock - n.createdAt;
    if (!n.isSequence && !n.target.alive()) {
        MarkDone(n);  // the target is gone: end quietly
        return;
    }
    Advance(n, elapsed);
    if (n.state != TweenNode::State::Done && n.startCaptured) RefreshRecord(n);
}

void TweenSystem::Advance(TweenNode& n, double position) {
    if (n.full >= 0.0 && position + kTimeEpsilon >= n.full) {
        Evaluate(n, n.full, true, true);
        Finish(n, true);
    } else {
        Evaluate(n, std::max(0.0, position), true, false);
    }
}

void TweenSystem::WriteChannel(Transform& t, TweenNode::Channel channel, Vector3 v) {
    switch (channel) {
    case TweenNode::Channel::Position: t.SetPosition(v); break;
    case TweenNode::Channel::LocalPosition: t.SetLocalPosition(v); break;
    case TweenNode::Channel::LocalScale: t.SetLocalScale(v); break;
    case TweenNode::Channel::None: break;
    }
}

bool TweenSystem::Apply(TweenNode& n, Object* target, float progress) {
    try {
        if (!n.startCaptured) {
            n.startCaptured = true;
            if (n.channel != TweenNode::Channel::None) {
                const Transform& t = *static_cast<Transform*>(target);
                n.channelStart = n.channel == TweenNode::Channel::Position        ? t.position()
                                 : n.channel == TweenNode::Channel::LocalPosition ? t.localPosition()
                                                                                  : t.localScale();
            } else {
                n.plumbing->Start(target);
            }
        }
        const float eased = Easing::Evaluate(n.ease, progress);
        if (n.channel != TweenNode::Channel::None) {
            WriteChannel(*static_cast<Transform*>(target), n.channel,
                         tweendetail::LerpValue(n.channelStart, n.channelEnd, eased));
        } else {
            n.plumbing->Apply(target, eased);
        }
        return true;
    } catch (const std::exception& e) {
        LogCallbackException(target, "tween", e.what());
    } catch (...) {
        LogCallbackException(target, "tween", "unknown exception");
    }
    MarkDone(n);  // one failure ends it rather than logging every frame
    return false;
}

void TweenSystem::Evaluate(TweenNode& n, double position, bool callbacks, bool final) {
    if (n.state == TweenNode::State::Done) return;
    Object* target = const_cast<Object*>(n.target.object());
    if (!n.isSequence && !target && !n.target.alive()) {
        if (n.parent == 0) MarkDone(n);
        return;  // in a sequence it keeps its place in the timeline and shows nothing
    }
    if (position < n.delay && !n.startCaptured && !final) {
        n.state = TweenNode::State::Running;
        return;  // still in its delay: the target stays untouched
    }
    n.state = TweenNode::State::Running;

    const double cycle = n.duration;
    const double inner = std::max(0.0, position - n.delay);
    int loop = 0;
    double t = 1.0;
    if (final) {
        loop = n.loops > 0 ? n.loops - 1 : (cycle > 0.0 ? std::max(0, static_cast<int>(std::ceil(inner / cycle - 1e-9)) - 1) : 0);
    } else if (cycle > 0.0) {
        const double cycles = inner / cycle;
        loop = static_cast<int>(cycles);  // not negative: truncation is floor
        t = cycles - loop;
        if (n.loops > 0 && loop >= n.loops) {
            loop = n.loops - 1;
            t = 1.0;
        }
    }
    const bool backwards = n.loopType == LoopType::Yoyo && loop % 2 == 1;
    const float progress = static_cast<float>(backwards ? 1.0 - t : t);

    if (!n.isSequence) {
        if (!Apply(n, target, progress)) return;
    } else {
        n.startCaptured = true;  // past its delay: a rewind may bring it back to its start
        const double timeline = cycle * Easing::Evaluate(n.ease, progress);
        if (loop != n.lastLoop) {
            // A loop ended: show the rest of it, then begin the next one.
            const bool wasBackwards = n.loopType == LoopType::Yoyo && n.lastLoop % 2 == 1;
            EvaluateItems(n, wasBackwards ? 0.0 : cycle, callbacks);
            if (n.state == TweenNode::State::Done) return;
            if (n.loopType == LoopType::Restart) Rewind(n);
            n.lastLoop = loop;
        }
        EvaluateItems(n, timeline, callbacks);
        if (n.state == TweenNode::State::Done) return;
    }
    if (callbacks) Fire(n.onUpdate);
}


void TweenSystem::EvaluateItems(TweenNode& seq, double position, bool callbacks) {
    const double previous = seq.lastPosition;
    const bool forwards = position >= previous;
    const size_t count = seq.items.size();
    for (size_t k = 0; k < count; ++k) {
        if (seq.state == TweenNode::State::Done) return;  // a callback ended the sequence
        // Backwards, later items first, so the earliest tween of a property has the last word.
        const size_t i = forwards ? k : count - 1 - k;
        const TweenNode::Item& item = seq.items[i];
        if (item.node == 0) {
            if (callbacks && forwards && previous + kTimeEpsilon < item.start && item.start <= position + kTimeEpsilon)
                Fire(item.callback);
            continue;
        }
        TweenNode& child = _nodes[item.node];
        if (!child.touched && position < item.start) continue;  // not reached yet
        const double full = FullDuration(child);
        const double local = std::clamp(position - item.start, 0.0, full);
        if (child.touched && local == child.lastLocal) continue;
        const bool childEnds = local + kTimeEpsilon >= full;
        Evaluate(child, childEnds ? full : local, callbacks, childEnds);
        child.touched = true;
        child.lastLocal = local;
        if (childEnds && forwards && !child.completeFired) {
            child.completeFired = true;
            if (callbacks && child.state != TweenNode::State::Done && (child.isSequence || child.target.alive()))
                Fire(child.onComplete);
        }
    }
    seq.lastPosition = position;
}

void TweenSystem::Rewind(TweenNode& seq) {
    // Back to the start values, latest first, without callbacks; then a fresh pass.
    for (size_t k = seq.items.size(); k-- > 0;) {
        const TweenNode::Item& item = seq.items[k];
        if (item.node == 0) continue;
        TweenNode& child = _nodes[item.node];
        if (child.touched) Evaluate(child, 0.0, false, false);
    }
    ResetPass(seq);
}

void TweenSystem::ResetPass(TweenNode& n) {
    n.lastPosition = -1.0;
    n.lastLoop = 0;
    for (const TweenNode::Item& item : n.items) {
        if (item.node == 0) continue;
        TweenNode& child = _nodes[item.node];
        child.touched = false;
        child.completeFired = false;
        child.lastLocal = -1.0;
        ResetPass(child);
    }
}

void TweenSystem::Finish(TweenNode& n, bool callbacks) {
    if (n.state == TweenNode::State::Done) return;
    const bool targetAlive = n.isSequence || n.target.alive();
    MarkDone(n);  // before the callback: it may start a new tween on the target
    if (callbacks && targetAlive) Fire(n.onComplete);
}

void TweenSystem::Fire(const TweenCallback& callback) {
    if (!callback.fn || !callback.owner.alive()) return;
    // A copy: the callback may replace itself.
    std::function<void()> fn = callback.fn;
    SafeCall(callback.owner.object(), "tween callback", fn);
}

void TweenSystem::Sweep() {
    // A dead entry costs a flag test a frame: they are dropped in batches, once they are a
    // quarter of the list (or many).
    if (_depth > 0 || _deadRecords == 0 || (_deadRecords < 256 && _deadRecords * 4 < _records.size())) return;
    std::vector<uint32_t> finished = std::move(_finished);
    finished.clear();
    size_t out = 0;
    for (size_t i = 0; i < _records.size(); ++i) {
        const TweenRecord& r = _records[i];
        if (r.flags & TweenRecord::kFinished) finished.push_back(r.node);
        if (!(r.flags & TweenRecord::kLive)) continue;
        if (out != i) {
            _records[out] = r;
            _nodes[r.node].record = static_cast<uint32_t>(out);
        }
        ++out;
    }
    _records.resize(out);
    _deadRecords = 0;
    // Freed last: a callback's captures may start or end tweens as they go.
    for (uint32_t index : finished) Free(index);
    finished.clear();
    _finished = std::move(finished);  // keeps its capacity for the next sweep
}

void TweenSystem::Free(uint32_t index) {
    TweenNode& n = _nodes[index];
    // Taken out first: freeing a callback's captures may start or end other tweens.
    std::vector<TweenNode::Item> items = std::move(n.items);
    std::unique_ptr<tweendetail::Plumbing> plumbing = std::move(n.plumbing);
    std::function<void()> onUpdate = std::move(n.onUpdate.fn), onComplete = std::move(n.onComplete.fn);
    n.~TweenNode();
    new (&n) TweenNode();
    _free.push_back(index);
    for (const TweenNode::Item& item : items) {
        if (item.node != 0) Free(item.node);
    }
}

} // namespace engine
