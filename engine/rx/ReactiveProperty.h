#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/rx/Observable.h"

namespace engine {

// A value others may watch but not change.
template <class T>
class IReadOnlyReactiveProperty {
public:
    virtual ~IReadOnlyReactiveProperty() = default;

    virtual const T& Value() const = 0;
    // The current value at once, then every change. To hear only changes: Skip(1).Subscribe(...).
    [[nodiscard]] virtual Disposable Subscribe(std::function<void(const T&)> handler) const = 0;
    virtual IObservable<T> AsObservable() const = 0;
    IObservable<T> Skip(int count) const { return AsObservable().Skip(count); }
};

// A value that tells its subscribers when it changes (compared with ==; types without == tell
// on every set). Copying copies the value only: subscribers belong to the property they chose.
template <class T>
class ReactiveProperty final : public IReadOnlyReactiveProperty<T> {
public:
    ReactiveProperty() = default;
    explicit ReactiveProperty(T initial) { _state->value = std::move(initial); }
    ReactiveProperty(const ReactiveProperty& other) { _state->value = other._state->value; }
    ReactiveProperty(ReactiveProperty&& other) { _state->value = std::move(other._state->value); }
    // Takes the other's value as a SetValue would: this property's subscribers hear the change.
    ReactiveProperty& operator=(const ReactiveProperty& other) {
        if (this != &other) SetValue(other._state->value);
        return *this;
    }
    ReactiveProperty& operator=(ReactiveProperty&& other) {
        if (this != &other) SetValue(std::move(other._state->value));
        return *this;
    }

    // reading
    const T& Value() const override { return _state->value; }
    [[nodiscard]] Disposable Subscribe(std::function<void(const T&)> handler) const override {
        return SubscribeTo(*_state, std::move(handler));
    }
    IObservable<T> AsObservable() const override {
        std::weak_ptr<State> weak = _state;
        return IObservable<T>([weak](std::function<void(const T&)> handler) {
            auto state = weak.lock();
            return state ? SubscribeTo(*state, std::move(handler)) : Disposable();
        });
    }
    bool HasObservers() const { return _state->list.Count() > 0; }

    // writing
    // Tells the subscribers when the value differs from the current one.
    void SetValue(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (_state->value == value) return;
        }
        SetValueAndForceNotify(std::move(value));
    }
    // Tells the subscribers even when the value is the same.
    void SetValueAndForceNotify(T value) {
        _state->value = std::move(value);
        // Copies: a handler may set the value again or destroy this property. When a handler sets
        // it again, that newer value reaches everyone and this delivery stops, so nobody is left
        // holding a stale value.
        std::shared_ptr<State> keep = _state;
        const uint64_t version = ++keep->version;
        T delivered = keep->value;
        keep->list.Notify(delivered, [&] { return keep->version != version; });
    }

private:
    struct State {
        T value{};
        uint64_t version = 0;  // bumped by every notifying set
        rxdetail::ObserverList<T> list;
    };

    static Disposable SubscribeTo(State& state, std::function<void(const T&)> handler) {
        if (!handler) return Disposable();
        Disposable token = state.list.Add(std::move(handler));
        if (auto o = state.list.Last()) {
            T current = state.value;  // the handler may change the value
            rxdetail::ObserverList<T>::Deliver(*o, current);
        }
        return token;
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

} // namespace engine
