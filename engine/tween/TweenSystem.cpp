#include "engine/tween/TweenSystem.h"

#include <cmath>

#include "engine/core/SafeCall.h"

namespace engine {
namespace {

uint64_t NextTweenId() {
    static uint64_t next = 0;  // process-wide, so handles from one engine never name another's tweens
    return ++next;
}

double TweenSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0; }

} // namespace

TweenSystem::TweenSystem() { _nodes.emplace_back(); }

TweenSystem* TweenSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        Log::Error("A tween was made with no engine running");
        return nullptr;
    }
    return &e->GetSystem<TweenSystem>();
}

TweenSystem* TweenSystem::Existing() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<TweenSystem>() : nullptr;
}

// --- creating -----------------------------------------------------------------------------

uint32_t TweenSystem::Allocate() {
    if (!_free.empty()) {
        uint32_t index = _free.back();
        _free.pop_back();
        return index;
    }
    _nodes.emplace_back();
    return static_cast<uint32_t>(_nodes.size() - 1);
}

Tween TweenSystem::Create(OwnerRef target, std::unique_ptr<tweendetail::Plumbing> plumbing, double duration,
                          Ease ease) {
    if (!plumbing) {
        Log::Error("A tween was made without a way to read or write its value");
        return Tween();
    }
    uint32_t index = Allocate();
    TweenNode& n = _nodes[index];
    n.id = NextTweenId();
    n.hasTarget = true;
    n.target = std::move(target);
    n.plumbing = std::move(plumbing);
    n.duration = TweenSeconds(duration);
    n.ease = ease;
    n.createdScaled = engine().time().time;
    n.createdUnscaled = engine().time().unscaledTime;
    _roots.push_back(index);
    return Tween(index, n.id);
}

Sequence TweenSystem::CreateSequence() {
    uint32_t index = Allocate();
    TweenNode& n = _nodes[index];
    n.id = NextTweenId();
    n.isSequence = true;
    n.ease = Ease::Linear;
    n.createdScaled = engine().time().time;
    n.createdUnscaled = engine().time().unscaledTime;
    _roots.push_back(index);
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
    }
    child->parent = sequence;
    TweenNode::Item item;
    item.node = childIndex;
    item.start = TweenSeconds(start);
    seq.items.push_back(std::move(item));
    seq.lastStart = TweenSeconds(start);
    seq.duration = std::max(seq.duration, TweenSeconds(start) + FullDuration(*child));
    return true;
}

// --- control ------------------------------------------------------------------------------

double TweenSystem::FullDuration(const TweenNode& n) {
    if (n.loops < 0) return -1.0;
    return n.delay + n.duration * std::max(1, n.loops);
}

bool TweenSystem::IsActive(const TweenNode& n) const {
    if (n.state == TweenNode::State::Done) return false;
    if (n.parent != 0) return true;  // its sequence decides
    return !n.hasTarget || n.target.alive();
}

void TweenSystem::Complete(TweenNode& n, bool withCallbacks) {
    if (n.state == TweenNode::State::Done) return;
    if (n.parent != 0) {
        Log::Error("A tween inside a sequence is completed through its sequence");
        return;
    }
    double full = FullDuration(n);
    if (full < 0.0) {
        // Endless loops: the end of the loop in progress.
        const TimeState& ts = engine().time();
        double position = (n.unscaled ? ts.unscaledTime - n.createdUnscaled : ts.time - n.createdScaled) - n.delay;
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
    for (uint32_t index : _roots) {
        TweenNode& n = _nodes[index];
        if (n.parent != 0 || n.state == TweenNode::State::Done || !n.target.SameAs(target)) continue;
        n.state = TweenNode::State::Done;
        ++count;
    }
    return count;
}

int TweenSystem::CompleteTarget(const OwnerRef& target, bool withCallbacks) {
    // A snapshot: completion callbacks may start new tweens on the same target.
    std::vector<uint32_t> matching;
    for (uint32_t index : _roots) {
        TweenNode& n = _nodes[index];
        if (n.parent == 0 && n.state != TweenNode::State::Done && n.target.SameAs(target)) matching.push_back(index);
    }
    for (uint32_t index : matching) Complete(_nodes[index], withCallbacks);
    return static_cast<int>(matching.size());
}

bool TweenSystem::IsTweening(const OwnerRef& target) const {
    for (uint32_t index : _roots) {
        const TweenNode& n = _nodes[index];
        if (n.parent == 0 && n.state != TweenNode::State::Done && n.target.SameAs(target)) return true;
    }
    return false;
}

int TweenSystem::ActiveCount() const {
    int count = 0;
    for (uint32_t index : _roots) {
        const TweenNode& n = _nodes[index];
        if (n.parent == 0 && IsActive(n)) ++count;
    }
    return count;
}

// --- the frame ----------------------------------------------------------------------------

void TweenSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const TimeState& ts = engine().time();
    ++_depth;
    // Tweens made by callbacks during this pass start with the next frame.
    const size_t count = _roots.size();
    for (size_t i = 0; i < count; ++i) {
        TweenNode& n = _nodes[_roots[i]];
        if (n.parent != 0 || n.state == TweenNode::State::Done) continue;
        double elapsed = n.unscaled ? ts.unscaledTime - n.createdUnscaled : ts.time - n.createdScaled;
        Advance(n, elapsed);
    }
    --_depth;
    Sweep();
}

void TweenSystem::Advance(TweenNode& n, double position) {
    if (n.hasTarget && !n.target.alive()) {
        n.state = TweenNode::State::Done;  // the target is gone: end quietly
        return;
    }
    double full = FullDuration(n);
    if (full >= 0.0 && position + kTimeEpsilon >= full) {
        Evaluate(n, full, true, true);
        Finish(n, true);
    } else {
        Evaluate(n, std::max(0.0, position), true, false);
    }
}

void TweenSystem::Evaluate(TweenNode& n, double position, bool callbacks, bool final) {
    if (n.state == TweenNode::State::Done) return;
    if (n.hasTarget && !n.target.alive()) {
        if (n.parent == 0) n.state = TweenNode::State::Done;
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
        loop = static_cast<int>(std::floor(inner / cycle));
        t = (inner - loop * cycle) / cycle;
        if (n.loops > 0 && loop >= n.loops) {
            loop = n.loops - 1;
            t = 1.0;
        }
    }
    const bool backwards = n.loopType == LoopType::Yoyo && loop % 2 == 1;
    const float progress = static_cast<float>(backwards ? 1.0 - t : t);

    if (!n.isSequence) {
        if (!Apply(n, progress)) return;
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

bool TweenSystem::Apply(TweenNode& n, float progress) {
    Object* target = const_cast<Object*>(n.target.object());
    try {
        if (!n.startCaptured) {
            n.startCaptured = true;
            n.plumbing->Start(target);
        }
        n.plumbing->Apply(target, Easing::Evaluate(n.ease, progress));
        return true;
    } catch (const std::exception& e) {
        LogCallbackException(target, "tween", e.what());
    } catch (...) {
        LogCallbackException(target, "tween", "unknown exception");
    }
    n.state = TweenNode::State::Done;  // one failure ends it rather than logging every frame
    return false;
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
            if (callbacks && child.state != TweenNode::State::Done && (!child.hasTarget || child.target.alive()))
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
    const bool targetAlive = !n.hasTarget || n.target.alive();
    n.state = TweenNode::State::Done;  // before the callback: it may start a new tween on the target
    if (callbacks && targetAlive) Fire(n.onComplete);
}

void TweenSystem::Fire(const TweenCallback& callback) {
    if (!callback.fn || !callback.owner.alive()) return;
    // A copy: the callback may replace itself.
    std::function<void()> fn = callback.fn;
    SafeCall(callback.owner.object(), "tween callback", fn);
}

void TweenSystem::Sweep() {
    if (_depth > 0) return;
    std::vector<uint32_t> finished;
    std::vector<uint32_t> kept;
    kept.reserve(_roots.size());
    for (uint32_t index : _roots) {
        TweenNode& n = _nodes[index];
        if (n.parent != 0) continue;  // driven by its sequence now
        if (n.state == TweenNode::State::Done) finished.push_back(index);
        else kept.push_back(index);
    }
    _roots.swap(kept);
    for (uint32_t index : finished) Free(index);
}

void TweenSystem::Free(uint32_t index) {
    // Taken out first: freeing a callback's captures may start or end other tweens.
    TweenNode node = std::move(_nodes[index]);
    _nodes[index] = TweenNode();
    _free.push_back(index);
    for (const TweenNode::Item& item : node.items) {
        if (item.node != 0) Free(item.node);
    }
}

} // namespace engine
