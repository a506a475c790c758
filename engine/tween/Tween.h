#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/rx/Owner.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Easing.h"

namespace engine {

class Sequence;
class Transform;

enum class LoopType : uint8_t {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop runs backwards
};

namespace tweendetail {
// Writes a tween's value to its target. Only called while the target lives.
struct Plumbing {
    virtual ~Plumbing() = default;
    // The tween starts (after its delay): read the start value from the target.
    virtual void Start(Object* target) = 0;
    // Eased progress: 0 is the start value, 1 the end value (overshooting eases go beyond).
    virtual void Apply(Object* target, float eased) = 0;
};
} // namespace tweendetail

// A handle to a tween (or a sequence) that the engine advances in the tween phase of each frame,
// on scaled time unless asked otherwise. A tween is bound to its target by handle: once the
// target is destroyed the tween ends without calling back. Callbacks name an owner and never run
// after the owner died. A default handle names no tween; a finished tween's handle reads inactive.
class Tween {
public:
    Tween() = default;

    // settings (before it runs)
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops < 0: for ever. 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetIgnoreTimeScale(bool ignore = true);

    // callbacks
    // After every update that moved the value.
    template <class O>
    Tween& OnUpdate(O* owner, std::function<void()> callback) {
        return SetCallback(false, OwnerRef::Of(owner), std::move(callback));
    }
    // Once, when the tween reaches its end (never when it is killed or its target died).
    template <class O>
    Tween& OnComplete(O* owner, std::function<void()> callback) {
        return SetCallback(true, OwnerRef::Of(owner), std::move(callback));
    }

    // state and control
    // Not yet finished, killed or ended with its target.
    bool IsActive() const;
    // Ends it where it is; no callback runs.
    void Kill();
    // Jumps to the end at once; with callbacks, the update and completion callbacks (and a
    // sequence's own callbacks) run as if it had played to the end.
    void Complete(bool withCallbacks = true);
    // Delay plus every loop, in seconds (negative for infinite loops).
    double FullDuration() const;

    // values on a target
    // Tweens whatever `getter`/`setter` reach on `target` (they run only while it lives). The
    // one-line helpers of other classes (alpha, colour, fill, anchored position) build on this.
    template <class T>
        requires std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                 std::is_same_v<T, Color>
    static Tween To(Ref<Object> target, std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        return MakeValue(target.Get(), MakeGetterSetter<T>(std::move(getter), std::move(setter), end), duration);
    }
    // A free value from `from` to `to`, handed to `onValue` at every update. The owner is its target:
    // killing by the owner kills it, and it ends when the owner dies.
    template <class O>
    static Tween Value(O* owner, float from, float to, float duration, std::function<void(float)> onValue) {
        return MakeFree(OwnerRef::Of(owner), FreePlumbing<float>(from, to, std::move(onValue)), duration);
    }
    template <class O>
    static Tween Value(O* owner, Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> onValue) {
        return MakeFree(OwnerRef::Of(owner), FreePlumbing<Vector2>(from, to, std::move(onValue)), duration);
    }
    template <class O>
    static Tween Value(O* owner, Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> onValue) {
        return MakeFree(OwnerRef::Of(owner), FreePlumbing<Vector3>(from, to, std::move(onValue)), duration);
    }
    template <class O>
    static Tween Value(O* owner, Color from, Color to, float duration, std::function<void(Color)> onValue) {
        return MakeFree(OwnerRef::Of(owner), FreePlumbing<Color>(from, to, std::move(onValue)), duration);
    }

    // transforms (the target is the transform)
    static Tween Move(Transform& target, Vector3 end, float duration);
    static Tween LocalMove(Transform& target, Vector3 end, float duration);
    // The shortest way from the current rotation.
    static Tween Rotate(Transform& target, Quaternion end, float duration);
    static Tween Rotate(Transform& target, Vector3 endEuler, float duration);
    static Tween LocalRotate(Transform& target, Quaternion end, float duration);
    static Tween LocalRotate(Transform& target, Vector3 endEuler, float duration);
    static Tween Scale(Transform& target, Vector3 end, float duration);
    static Tween Scale(Transform& target, float end, float duration);

    // punch and shake: they end where they began (linear unless eased otherwise)
    // Out towards start + punch and back, `vibrato` extra swings that fade; `elasticity` 0..1 is how
    // far the swings go past the start on the way back.
    static Tween PunchPosition(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
    static Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
    // Random offsets of the local position within `strength`, `vibrato` a second; each changes
    // direction by up to `randomness` degrees; `fadeOut` shrinks them to nothing by the end.
    static Tween ShakePosition(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform& target, float duration, float strength = 1.f, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true) {
        return ShakePosition(target, duration, Vector3{strength, strength, strength}, vibrato, randomness, snapping,
                             fadeOut);
    }

    // by target (the tweens created on that object; sequences are reached through their handle)
    // Ends them where they are; returns how many.
    static int Kill(const Object& target);
    static int Kill(const Trackable& target);
    static int Complete(const Object& target, bool withCallbacks = true);
    static bool IsTweening(const Object& target);
    // Running tweens and sequences of the current engine (roots only).
    static int ActiveCount();

protected:
    friend class Sequence;
    friend class TweenSystem;
    Tween(uint32_t index, uint64_t id) : _index(index), _id(id) {}

    Tween& SetCallback(bool complete, OwnerRef owner, std::function<void()> callback);

    template <class T>
    static std::unique_ptr<tweendetail::Plumbing> MakeGetterSetter(std::function<T()> getter,
                                                                   std::function<void(T)> setter, T end);
    template <class T>
    static std::unique_ptr<tweendetail::Plumbing> FreePlumbing(T from, T to, std::function<void(T)> onValue);
    static Tween MakeValue(Object* target, std::unique_ptr<tweendetail::Plumbing> plumbing, float duration);
    static Tween MakeFree(OwnerRef owner, std::unique_ptr<tweendetail::Plumbing> plumbing, float duration);

    uint32_t _index = 0;
    uint64_t _id = 0;  // unique for the life of the process: a stale handle never names a newer tween
};

// A timeline of tweens, intervals and callbacks, itself a tween (with the linear ease unless set).
// Built before it first runs; a tween put into a sequence is driven by it alone.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // Alongside the last tween appended or inserted: same start.
    Sequence& Join(Tween tween);
    // At `seconds` from the start of the timeline.
    Sequence& Insert(float seconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    template <class O>
    Sequence& AppendCallback(O* owner, std::function<void()> callback) {
        return AddCallback(OwnerRef::Of(owner), std::move(callback));
    }

private:
    friend class TweenSystem;
    Sequence(uint32_t index, uint64_t id) : Tween(index, id) {}
    Sequence& AddCallback(OwnerRef owner, std::function<void()> callback);
};

// --- value plumbing -----------------------------------------------------------------------

namespace tweendetail {

template <class T>
T LerpValue(const T& a, const T& b, float t) {
    if (t == 0.f) return a;
    if (t == 1.f) return b;  // exact: a + (b - a) * 1 may miss b by a rounding step
    if constexpr (std::is_same_v<T, Color>) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    } else {
        return a + (b - a) * t;
    }
}

template <class T>
struct GetterSetterPlumbing final : Plumbing {
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{}, end{};
    void Start(Object*) override { start = getter(); }
    void Apply(Object*, float eased) override { setter(LerpValue(start, end, eased)); }
};

template <class T>
struct FreeValuePlumbing final : Plumbing {
    T from{}, to{};
    std::function<void(T)> onValue;
    void Start(Object*) override {}
    void Apply(Object*, float eased) override { onValue(LerpValue(from, to, eased)); }
};

} // namespace tweendetail

template <class T>
std::unique_ptr<tweendetail::Plumbing> Tween::MakeGetterSetter(std::function<T()> getter,
                                                               std::function<void(T)> setter, T end) {
    if (!getter || !setter) return nullptr;
    auto p = std::make_unique<tweendetail::GetterSetterPlumbing<T>>();
    p->getter = std::move(getter);
    p->setter = std::move(setter);
    p->end = end;
    return p;
}

template <class T>
std::unique_ptr<tweendetail::Plumbing> Tween::FreePlumbing(T from, T to, std::function<void(T)> onValue) {
    if (!onValue) return nullptr;
    auto p = std::make_unique<tweendetail::FreeValuePlumbing<T>>();
    p->from = from;
    p->to = to;
    p->onValue = std::move(onValue);
    return p;
}

} // namespace engine
