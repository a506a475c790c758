/*
 * Creates transform tweens and implements the handles that control tweens and sequences. A handle
 * is only an index and an id; TweenSystem holds the nodes, and each operation looks its node up
 * again, so a handle whose node is not found does nothing or returns a neutral value. Moves and
 * scales use the system's built-in channels, while rotations, punches and shakes supply a Plumbing
 * object whose Start records the initial value and whose Apply writes the value for an eased
 * progress. Sequences may be edited only while they wait; after that, changes are logged and
 * ignored.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// The cast is unchecked, so this is only for plumbing whose target is a Transform; the factories
// below ensure that by taking a Transform reference.
Transform& TweenTarget(Object* target) { return *static_cast<Transform*>(target); }

// Spherical interpolation the short way round, without clamping (overshooting eases rotate past
// the end and come back).
Quaternion TweenSlerpShortest(Quaternion a, Quaternion b, float t) {
    // The exact ends skip the arithmetic, so the stored start or end comes back to the bit.
    if (t == 0.f) return a;
    if (t == 1.f) return b;
    float d = Quaternion::Dot(a, b);
    // A quaternion and its negative are the same rotation; a negative dot product means the given
    // signs lead the long way round, so one side is flipped.
    if (d < 0.f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal rotations make sin(theta) almost zero and the division below unstable. Above
    // 0.9995, where the two differ by less than about 3.7 degrees, a normalized straight blend is
    // used instead.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(std::min(d, 1.f));
    const float s = std::sin(theta);
    // Outside 0..1 the weights extrapolate: at t = 1.1 the weight of a turns negative and the
    // result passes b.
    const float wa = std::sin((1.f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

// Punches move the local position or the local scale.
enum class TweenChannel : uint8_t { LocalPosition, LocalScale };

Vector3 ReadTweenChannel(Transform& t, TweenChannel c) {
    return c == TweenChannel::LocalPosition ? t.localPosition() : t.localScale();
}

void WriteTweenChannel(Transform& t, TweenChannel c, Vector3 v) {
    if (c == TweenChannel::LocalPosition) t.SetLocalPosition(v);
    else t.SetLocalScale(v);
}

// The local flag picks the space for both the read in Start and the write in Apply, and the end
// rotation must be given in that same space.
struct TransformRotationPlumbing final : tweendetail::Plumbing {
    bool local = false;
    Quaternion start, end;
    void Start(Object* target) override {
        Transform& t = TweenTarget(target);
        start = local ? t.localRotation() : t.rotation();
    }
    void Apply(Object* target, float eased) override {
        Transform& t = TweenTarget(target);
        Quaternion q = TweenSlerpShortest(start, end, eased);
        if (local) t.SetLocalRotation(q);
        else t.SetRotation(q);
    }
};

// A swing out towards the punch and back in vibrato + 1 half-waves that fade linearly; the
// swings back past the start are scaled by the elasticity. Exactly 0 at both ends.
float TweenPunchCurve(float t, int vibrato, float elasticity) {
    if (t <= 0.f || t >= 1.f) return 0.f;
    const int halves = std::max(0, vibrato) + 1;
    const float scaled = t * static_cast<float>(halves);
    // For t just below 1 the product can round up to the number of halves; the cap keeps the last
    // half-wave selected.
    const int k = std::min(static_cast<int>(scaled), halves - 1);
    const float amplitude = 1.f - static_cast<float>(k) / static_cast<float>(halves);
    const float sign = k % 2 == 0 ? 1.f : -Mathf::Clamp01(elasticity);
    // With vibrato 3 there are 4 half-waves. At t = 0.375 scaled is 1.5, so k is 1, the amplitude
    // is 0.75 and the sine is at its peak: the result is -0.75 times the elasticity.
    return amplitude * sign * std::sin(Mathf::PI * (scaled - static_cast<float>(k)));
}

struct PunchPlumbing final : tweendetail::Plumbing {
    TweenChannel channel = TweenChannel::LocalPosition;
    Vector3 start, punch;
    int vibrato = 10;
    float elasticity = 1.f;
    // The start is read here and not when the tween is made, so movement in between is respected.
    void Start(Object* target) override { start = ReadTweenChannel(TweenTarget(target), channel); }
    void Apply(Object* target, float eased) override {
        // SetEase can replace the linear ease with one that overshoots, so the progress is clamped
        // before it enters the curve.
        float curve = TweenPunchCurve(Mathf::Clamp01(eased), vibrato, elasticity);
        // At rest the recorded start is written as it is, which restores it exactly at the end.
        WriteTweenChannel(TweenTarget(target), channel, curve == 0.f ? start : start + punch * curve);
    }
};

// Offsets drawn once when the shake is made (from its own generator, seeded from the shared
// one, so a shake does not change the game's other random draws frame by frame).
struct ShakePlumbing final : tweendetail::Plumbing {
    Vector3 start;
    // Needs at least two entries, since Apply subtracts from the count in unsigned arithmetic;
    // TweenShakeKeys returns at least three.
    std::vector<Vector3> keys;  // first and last are zero
    void Start(Object* target) override { start = TweenTarget(target).localPosition(); }
    void Apply(Object* target, float eased) override {
        const float t = Mathf::Clamp01(eased);
        const size_t segments = keys.size() - 1;
        const float scaled = t * static_cast<float>(segments);
        // Five keys make four segments: at t = 0.6 scaled is 2.4, so the offset lies 0.4 of the
        // way from keys[2] to keys[3]. The cap keeps i + 1 inside the list when t is 1.
        const size_t i = std::min(static_cast<size_t>(scaled), segments - 1);
        const float f = scaled - static_cast<float>(i);
        Vector3 offset = t >= 1.f ? Vector3{} : Vector3::LerpUnclamped(keys[i], keys[i + 1], f);
        TweenTarget(target).SetLocalPosition(start + offset);
    }
};

Vector3 TweenRandomDirection(Random& random) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        Vector3 v{random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)};
        float m = v.sqrMagnitude();
        // Keeping only points inside the unit ball makes directions even, where the cube's corners
        // would be favoured. Points near the centre are dropped because they are too short to
        // normalize well.
        if (m > 1e-4f && m <= 1.f) return v.normalized();
    }
    // Bounds the work: about half of the draws are accepted, so sixteen misses in a row are very
    // rare.
    return Vector3::up();
}

std::vector<Vector3> TweenShakeKeys(float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                               bool fadeOut) {
    // Vibrato counts segments per second: 10 over 0.5 seconds gives 5 segments and 6 keys. At
    // least two segments are kept so that there is one key between the resting ends.
    const int segments = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.f, duration))));
    Random random(Random::Shared().NextU32());
    std::vector<Vector3> keys(static_cast<size_t>(segments) + 1);
    Vector3 direction = TweenRandomDirection(random);
    // The first and last keys are skipped and stay zero, so the shake begins and ends at the start
    // position.
    for (int k = 1; k < segments; ++k) {
        if (k > 1) {
            // Roughly back the other way, turned by up to `randomness` degrees.
            float angle = random.Range(-randomness, randomness);
            // With randomness 0 the angle is zero and the shake swings back and forth along one
            // line.
            direction = Quaternion::AngleAxis(angle, TweenRandomDirection(random)) * -direction;
        }
        // With 5 segments the fading amplitudes are 0.8, 0.6, 0.4 and 0.2.
        float amplitude = fadeOut ? 1.f - static_cast<float>(k) / static_cast<float>(segments) : 1.f;
        Vector3 offset = Vector3::Scale(direction, strength) * amplitude;
        // Only the keys are rounded; Apply interpolates between them, so positions on the way need
        // not be whole steps.
        if (snapping) offset = {std::round(offset.x), std::round(offset.y), std::round(offset.z)};
        keys[static_cast<size_t>(k)] = offset;
    }
    return keys;
}

// Takes ownership of the plumbing. Without a current system it is destroyed and the caller gets an
// empty handle.
Tween MakeTransformTween(Transform& target, std::unique_ptr<tweendetail::Plumbing> plumbing, float duration,
                         Ease ease = Ease::OutQuad) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Create(OwnerRef::Of(&target), std::move(plumbing), duration, ease) : Tween();
}

Tween TransformVectorTween(Transform& target, TweenNode::Channel channel, Vector3 end, float duration) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->CreateChannel(target, channel, end, duration) : Tween();
}

Tween TransformRotationTween(Transform& target, bool local, Quaternion end, float duration) {
    auto p = std::make_unique<TransformRotationPlumbing>();
    p->local = local;
    // The interpolation reads the dot product as a cosine, which holds only for unit quaternions,
    // and it returns this value unchanged at the end.
    p->end = end.normalized();
    return MakeTransformTween(target, std::move(p), duration);
}

Tween TransformPunchTween(Transform& target, TweenChannel channel, Vector3 punch, float duration, int vibrato,
                 float elasticity) {
    auto p = std::make_unique<PunchPlumbing>();
    p->channel = channel;
    p->punch = punch;
    p->vibrato = vibrato;
    p->elasticity = elasticity;
    // Linear because the punch curve already shapes the motion; another ease would squeeze some
    // swings and stretch others.
    return MakeTransformTween(target, std::move(p), duration, Ease::Linear);
}

} // namespace

// --- handles ------------------------------------------------------------------------------

namespace {
TweenNode* TweenNodeOf(uint32_t index, uint64_t id) {
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->Find(index, id) : nullptr;
}
} // namespace

namespace {
// Changes a node's settings and tells its system.
template <class F>
void EditTween(uint32_t index, uint64_t id, F&& edit) {
    TweenSystem* s = TweenSystem::Existing();
    if (TweenNode* n = s ? s->Find(index, id) : nullptr) {
        edit(*n);
        // Must follow the edit, so that the system sees the new settings.
        s->SettingsChanged(*n);
    }
}
} // namespace

Tween& Tween::SetEase(Ease ease) {
    EditTween(_index, _id, [&](TweenNode& n) { n.ease = ease; });
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    EditTween(_index, _id, [&](TweenNode& n) {
        // Negative, infinite and NaN delays count as none.
        n.delay = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.0;
        n.RefreshTiming();
    });
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    EditTween(_index, _id, [&](TweenNode& n) {
        // Any negative count is stored as -1, and 0 is raised to 1.
        n.loops = loops < 0 ? -1 : std::max(1, loops);
        n.loopType = type;
        // Runs after both fields are set, because it works on the node's stored values.
        n.RefreshTiming();
    });
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    TweenSystem* s = TweenSystem::Existing();
    // Does not go through EditTween: the system makes this change itself.
    if (TweenNode* n = s ? s->Find(_index, _id) : nullptr) s->SetUnscaled(*n, ignore);
    return *this;
}

Tween& Tween::SetCallback(bool complete, OwnerRef owner, std::function<void()> callback) {
    EditTween(_index, _id, [&](TweenNode& n) {
        // There is one slot of each kind, so a second call replaces the earlier callback and its
        // owner, and an empty function clears it.
        TweenCallback& slot = complete ? n.onComplete : n.onUpdate;
        slot.owner = std::move(owner);
        slot.fn = std::move(callback);
        // Mirrors whether the update slot is filled, so it is taken from the slot after the move;
        // the parameter has been moved from by then.
        if (!complete) n.hasUpdateCallback = static_cast<bool>(slot.fn);
    });
    return *this;
}

bool Tween::IsActive() const {
    TweenSystem* s = TweenSystem::Existing();
    TweenNode* n = s ? s->Find(_index, _id) : nullptr;
    // Finding the node is not enough; the system also has to report it as active.
    return n && s->IsActive(*n);
}

void Tween::Kill() {
    TweenSystem* s = TweenSystem::Existing();
    if (TweenNode* n = s ? s->Find(_index, _id) : nullptr) s->Kill(*n);
}

void Tween::Complete(bool withCallbacks) {
    TweenSystem* s = TweenSystem::Existing();
    if (TweenNode* n = s ? s->Find(_index, _id) : nullptr) s->Complete(*n, withCallbacks);
}

double Tween::FullDuration() const {
    TweenNode* n = TweenNodeOf(_index, _id);
    return n ? TweenSystem::FullDuration(*n) : 0.0;
}

// --- making tweens ------------------------------------------------------------------------

Tween Tween::MakeValue(Object* target, std::unique_ptr<tweendetail::Plumbing> plumbing, float duration) {
    TweenSystem* s = TweenSystem::Current();
    // An empty or dead target still makes a tween (it ends at its first update), so a sequence
    // built around it keeps its timing.
    return s ? s->Create(OwnerRef::Of(target), std::move(plumbing), duration) : Tween();
}

Tween Tween::MakeFree(OwnerRef owner, std::unique_ptr<tweendetail::Plumbing> plumbing, float duration) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Create(std::move(owner), std::move(plumbing), duration) : Tween();
}

Tween Tween::Move(Transform& target, Vector3 end, float duration) {
    return TransformVectorTween(target, TweenNode::Channel::Position, end, duration);
}
Tween Tween::LocalMove(Transform& target, Vector3 end, float duration) {
    return TransformVectorTween(target, TweenNode::Channel::LocalPosition, end, duration);
}
Tween Tween::Scale(Transform& target, Vector3 end, float duration) {
    return TransformVectorTween(target, TweenNode::Channel::LocalScale, end, duration);
}
// One number scales the three axes alike.
Tween Tween::Scale(Transform& target, float end, float duration) {
    return TransformVectorTween(target, TweenNode::Channel::LocalScale, Vector3{end, end, end}, duration);
}
Tween Tween::Rotate(Transform& target, Quaternion end, float duration) { return TransformRotationTween(target, false, end, duration); }
Tween Tween::Rotate(Transform& target, Vector3 endEuler, float duration) {
    // A quaternion keeps the orientation and not the number of turns, and the interpolation goes
    // the short way: from no rotation, 270 degrees about one axis turns 90 degrees backwards, and
    // 360 does not turn at all.
    return TransformRotationTween(target, false, Quaternion::Euler(endEuler), duration);
}
Tween Tween::LocalRotate(Transform& target, Quaternion end, float duration) {
    return TransformRotationTween(target, true, end, duration);
}
Tween Tween::LocalRotate(Transform& target, Vector3 endEuler, float duration) {
    return TransformRotationTween(target, true, Quaternion::Euler(endEuler), duration);
}

Tween Tween::PunchPosition(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    return TransformPunchTween(target, TweenChannel::LocalPosition, punch, duration, vibrato, elasticity);
}
Tween Tween::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    return TransformPunchTween(target, TweenChannel::LocalScale, punch, duration, vibrato, elasticity);
}

Tween Tween::ShakePosition(Transform& target, float duration, Vector3 strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
    auto p = std::make_unique<ShakePlumbing>();
    // The offsets are drawn now, so looping or replaying this tween repeats the same shake.
    p->keys = TweenShakeKeys(duration, strength, vibrato, randomness, snapping, fadeOut);
    return MakeTransformTween(target, std::move(p), duration, Ease::Linear);
}

// --- by target ----------------------------------------------------------------------------

int Tween::Kill(const Object& target) {
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->KillTarget(OwnerRef::Of(&target)) : 0;
}

int Tween::Kill(const Trackable& target) {
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->KillTarget(OwnerRef::Of(&target)) : 0;
}

int Tween::Complete(const Object& target, bool withCallbacks) {
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->CompleteTarget(OwnerRef::Of(&target), withCallbacks) : 0;
}

bool Tween::IsTweening(const Object& target) {
    TweenSystem* s = TweenSystem::Existing();
    return s && s->IsTweening(OwnerRef::Of(&target));
}

int Tween::ActiveCount() {
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->ActiveCount() : 0;
}

// --- sequences ----------------------------------------------------------------------------

namespace {
// The sequence a handle names, if it may still be built.
TweenNode* BuildableSequence(TweenSystem* s, uint32_t index, uint64_t id) {
    // A non-null result also proves that the system pointer is set, which lets the callers use it
    // without a second check. On null they return the sequence unchanged, so a call chain carries
    // on.
    TweenNode* n = s ? s->Find(index, id) : nullptr;
    if (!n || !n->isSequence) {
        Log::Error("A sequence was changed through a handle that names none");
        return nullptr;
    }
    if (n->state != TweenNode::State::Waiting) {
        Log::Error("A sequence cannot change once it runs");
        return nullptr;
    }
    return n;
}
} // namespace

Sequence Sequence::Create() {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->CreateSequence() : Sequence();
}

Sequence& Sequence::Append(Tween tween) {
    TweenSystem* s = TweenSystem::Existing();
    // Starts the tween at the sequence's present end: with a duration of 2 it is placed at 2.
    if (TweenNode* seq = BuildableSequence(s, _index, _id)) s->Adopt(_index, tween._index, tween._id, seq->duration);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenSystem* s = TweenSystem::Existing();
    // Uses the recorded last start instead of the end, so the tween runs beside the one placed
    // before it.
    if (TweenNode* seq = BuildableSequence(s, _index, _id)) s->Adopt(_index, tween._index, tween._id, seq->lastStart);
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
    TweenSystem* s = TweenSystem::Existing();
    // The position is the given time, whatever the current end or last start.
    if (BuildableSequence(s, _index, _id)) s->Adopt(_index, tween._index, tween._id, seconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenSystem* s = TweenSystem::Existing();
    if (TweenNode* seq = BuildableSequence(s, _index, _id)) {
        // Moves the end only. The last start stays as it was, so a Join after an interval still
        // lines up with the earlier tween and not with the gap.
        if (std::isfinite(seconds) && seconds > 0.f) seq->duration += seconds;
        seq->RefreshTiming();
    }
    return *this;
}

Sequence& Sequence::AddCallback(OwnerRef owner, std::function<void()> callback) {
    TweenSystem* s = TweenSystem::Existing();
    if (TweenNode* seq = BuildableSequence(s, _index, _id)) {
        TweenNode::Item item;
        // Fixed to the end as it is now; tweens appended later do not move it. The callback takes
        // no time, so duration and last start are left alone.
        item.start = seq->duration;
        item.callback.owner = std::move(owner);
        item.callback.fn = std::move(callback);
        seq->items.push_back(std::move(item));
    }
    return *this;
}

} // namespace engine
