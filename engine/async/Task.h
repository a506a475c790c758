#pragma once
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/Result.h"
#include "engine/scene/Object.h"

// The one coroutine type of the game. How it runs, and why:
// - A Task starts lazily: nothing runs until it is awaited or spawned as a root. Spawning runs it at
//   once up to its first real suspension.
// - No symmetric transfer. An awaited child is started inline; if it finishes without suspending, the
//   parent does not suspend either. A child that did suspend hands its parent back to the root's
//   trampoline in the scheduler, so stack depth follows nesting, never loop counts (g++ 12 at -O0
//   does not turn symmetric transfer into a tail call and overflows on long synchronous chains).
// - Awaited children live in their parent's frame; only roots are owned by the scheduler, so
//   destroying a root destroys its whole chain, and every awaiter's destructor releases what it holds.
// - Every wait is recorded on the root; a stopped root is destroyed at a safe point, never resumed.
// - A member coroutine remembers the object it belongs to and is never resumed once that object is
//   destroyed, even when it was spawned on another, longer-lived component.
// House rules (tests/lint/coroutine_rules.sh): parameters by value; other objects as Ref<T>, never
// T& or a raw pointer; no capturing coroutine lambdas; no lambda inside a co_await expression;
// co_await only as a statement, `auto x = co_await ...;` or `co_return co_await ...;`.

namespace engine {

template <class T = void> class Task;

// Which clock a timed wait counts.
enum class TimeBase : uint8_t { Scaled, Unscaled };

namespace detail {

struct RootState;  // one per spawned root, owned by the TaskScheduler

enum class WaitKind : uint8_t { None, ScaledTime, UnscaledTime, Frames, EndOfFrame, Until, External };

// A WaitUntil predicate and the exception it threw, if any (rethrown into the routine).
struct Condition {
    std::function<bool()> predicate;
    std::exception_ptr error;
};

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    int frames = 0;
    Condition* condition = nullptr;
};

// Scheduler entry points used by the awaitables; implemented in TaskScheduler.cpp.
// Records what the root now waits for; returns the wait's token (0 when the root was stopped).
uint64_t Suspend(RootState* root, std::coroutine_handle<> leaf, Handle leafBound, const WaitRequest& request);
// An external completion arrived for the wait with this token.
void MakeReady(RootState* root, uint64_t token) noexcept;
// A child that had suspended finished: its parent goes on from the root's trampoline.
void ContinueWith(RootState* root, std::coroutine_handle<> parent, Handle parentBound) noexcept;
// A root's body threw: logged with its owner's name.
void LogRootException(RootState* root, std::exception_ptr error) noexcept;

struct PromiseBase {
    RootState* root = nullptr;
    std::coroutine_handle<> continuation;  // set only once this frame suspended under a waiting parent
    Handle continuationBound;
    Handle bound;  // the object this is a member coroutine of, if any
    std::exception_ptr error;
    bool isRoot = false;
    bool started = false;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation) ContinueWith(p.root, p.continuation, p.continuationBound);
        }
        void await_resume() const noexcept {}
    };

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept {
        if (isRoot) LogRootException(root, std::current_exception());
        else error = std::current_exception();
    }
};

template <class T>
struct ValuePromise : PromiseBase {
    std::optional<T> value;
    void return_value(T v) { value.emplace(std::move(v)); }
    T TakeResult() {
        if (error) std::rethrow_exception(std::exchange(error, nullptr));
        if (!value) throw std::logic_error("Task result taken twice");
        T result = std::move(*value);
        value.reset();
        return result;
    }
};

template <>
struct ValuePromise<void> : PromiseBase {
    void return_void() const noexcept {}
    void TakeResult() {
        if (error) std::rethrow_exception(std::exchange(error, nullptr));
    }
};

template <class P>
struct TaskAwaiter {
    std::coroutine_handle<P> child;

    bool await_ready() const noexcept { return !child || child.done(); }
    template <class Q>
    bool await_suspend(std::coroutine_handle<Q> parent) {
        P& c = child.promise();
        if (c.started) throw std::logic_error("A Task was awaited twice");
        PromiseBase& pp = parent.promise();
        c.started = true;
        c.root = pp.root;
        child.resume();
        if (child.done()) return false;  // finished inline: the parent goes on without suspending
        c.continuation = parent;
        c.continuationBound = pp.bound;
        return true;
    }
    decltype(auto) await_resume() {
        if (!child) throw std::logic_error("Awaiting an empty Task");
        return child.promise().TakeResult();
    }
};

} // namespace detail

// A lazily started, move-only coroutine; see the notes at the top of this file.
template <class T>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::ValuePromise<T> {
        promise_type() = default;
        // Member coroutines of scene objects: the compiler passes `*this` first.
        template <class Self, class... Args>
            requires std::derived_from<std::remove_cvref_t<Self>, Object>
        explicit promise_type(Self& self, Args&...) noexcept {
            this->bound = self.GetHandle();
        }
        Task get_return_object() noexcept { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };

    Task() noexcept = default;
    Task(Task&& other) noexcept : _h(std::exchange(other._h, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            _h = std::exchange(other._h, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    bool valid() const noexcept { return static_cast<bool>(_h); }
    bool done() const noexcept { return _h && _h.done(); }

    auto operator co_await() & noexcept { return detail::TaskAwaiter<promise_type>{_h}; }
    auto operator co_await() && noexcept { return detail::TaskAwaiter<promise_type>{_h}; }

    // For the scheduler: hands over the frame of a task about to become a root.
    std::coroutine_handle<promise_type> Release() noexcept { return std::exchange(_h, {}); }

private:
    explicit Task(std::coroutine_handle<promise_type> h) noexcept : _h(h) {}
    void Reset() noexcept {
        if (_h) std::exchange(_h, {}).destroy();
    }

    std::coroutine_handle<promise_type> _h;
};

// --- awaitables ---------------------------------------------------------------------------

// A wait on a clock or a frame count; resumes in the routines phase (end-of-frame waits in the
// end-of-frame phase), in (due, spawn order).
class [[nodiscard]] WaitAwaiter {
public:
    explicit WaitAwaiter(detail::WaitKind kind, double seconds = 0.0, int frames = 0) noexcept
        : _request{kind, seconds, frames, nullptr} {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().root, h, h.promise().bound, _request);
    }
    void await_resume() const noexcept {}

private:
    detail::WaitRequest _request;
};

// Resumes once the predicate holds; checked once a frame in the routines phase.
class [[nodiscard]] UntilAwaiter {
public:
    explicit UntilAwaiter(std::function<bool()> predicate) : _condition{std::move(predicate), nullptr} {}
    bool await_ready() { return !_condition.predicate || _condition.predicate(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().root, h, h.promise().bound, {detail::WaitKind::Until, 0.0, 0, &_condition});
    }
    void await_resume() {
        if (_condition.error) std::rethrow_exception(_condition.error);
    }

private:
    detail::Condition _condition;
};

// `ms` milliseconds of scaled game time (or of real time).
inline WaitAwaiter Delay(int ms, TimeBase base = TimeBase::Scaled) noexcept {
    return WaitAwaiter(base == TimeBase::Scaled ? detail::WaitKind::ScaledTime : detail::WaitKind::UnscaledTime,
                       ms / 1000.0);
}
inline WaitAwaiter WaitSeconds(double seconds) noexcept { return WaitAwaiter(detail::WaitKind::ScaledTime, seconds); }
inline WaitAwaiter WaitSecondsRealtime(double seconds) noexcept {
    return WaitAwaiter(detail::WaitKind::UnscaledTime, seconds);
}
// The next frame's routines phase.
inline WaitAwaiter NextFrame() noexcept { return WaitAwaiter(detail::WaitKind::Frames, 0.0, 1); }
// The routines phase `frames` frames from now (at least one).
inline WaitAwaiter DelayFrames(int frames) noexcept { return WaitAwaiter(detail::WaitKind::Frames, 0.0, frames); }
// This frame's end-of-frame phase, or the next one when it has passed.
inline WaitAwaiter WaitEndOfFrame() noexcept { return WaitAwaiter(detail::WaitKind::EndOfFrame); }
// Bind the predicate to a named local first: no lambda inside a co_await expression.
inline UntilAwaiter WaitUntil(std::function<bool()> predicate) { return UntilAwaiter(std::move(predicate)); }

// Runs a task for its effects only (fire-and-forget saves), dropping its value.
template <class T>
Task<> Discard(Task<T> task) {
    co_await task;
}

} // namespace engine
