#pragma once
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Task.h"

namespace engine {

namespace detail {

struct ExternalWaiter {
    RootState* root = nullptr;
    uint64_t token = 0;
};

// What a completion source shares with the tasks that await it.
struct CompletionState {
    bool completed = false;
    std::vector<ExternalWaiter*> waiters;

    void WakeAll() noexcept {
        // Waking only marks the waits ready: the tasks resume in the scheduler's routines phase.
        for (ExternalWaiter* w : waiters) MakeReady(w->root, w->token);
    }
};

template <class T>
struct CompletionValue : CompletionState {
    std::optional<T> value;
};
template <>
struct CompletionValue<void> : CompletionState {};

} // namespace detail

// Completes a task from a callback: a web request, a path answer, a popup's reply. Copies share
// one state. The tasks that await it resume in the routines phase after SetResult, never inside
// the callback, so a callback can never re-enter the code that is waiting for it.
template <class T = void>
class CompletionSource {
    using State = detail::CompletionValue<T>;

public:
    class [[nodiscard]] Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : _state(std::move(state)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() { Unregister(); }

        bool await_ready() const noexcept { return _state->completed; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            _waiter.root = h.promise().root;
            _waiter.token = detail::Suspend(h.promise().root, h, h.promise().bound, {detail::WaitKind::External});
            if (_waiter.token != 0) _state->waiters.push_back(&_waiter);
        }
        decltype(auto) await_resume() {
            Unregister();
            if constexpr (!std::is_void_v<T>) return T(*_state->value);
        }

    private:
        void Unregister() noexcept {
            auto& w = _state->waiters;
            w.erase(std::remove(w.begin(), w.end(), &_waiter), w.end());
        }

        std::shared_ptr<State> _state;
        detail::ExternalWaiter _waiter;
    };

    CompletionSource() : _state(std::make_shared<State>()) {}

    bool completed() const noexcept { return _state->completed; }

    // Completes the source; false (and nothing changes) when it was completed already.
    template <class U = T>
        requires(!std::is_void_v<T> && std::constructible_from<T, U &&>)
    bool SetResult(U&& value) {
        if (_state->completed) return false;
        _state->value.emplace(std::forward<U>(value));
        _state->completed = true;
        _state->WakeAll();
        return true;
    }
    template <class U = T>
        requires std::is_void_v<U>
    bool SetResult() {
        if (_state->completed) return false;
        _state->completed = true;
        _state->WakeAll();
        return true;
    }

    // `co_await source.Wait();` resumes with a copy of the result.
    Awaiter Wait() const { return Awaiter(_state); }

private:
    std::shared_ptr<State> _state;
};

} // namespace engine
