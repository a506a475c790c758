#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/SafeCall.h"
#include "engine/rx/Disposable.h"

namespace engine {

// The value of a stream that only says "now".
struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

namespace rxdetail {

// One subscriber of a stream. Disposing it while it runs frees its handler once it returns.
template <class T>
struct Observer {
    std::function<void(const T&)> fn;
    int running = 0;
    bool disposed = false;
    void Dispose() {
        disposed = true;
        if (running == 0) fn = nullptr;
    }
};

// The subscribers of a hot stream (a subject, a property, a broker channel) in subscription
// order. A delivery reaches those present when it began; one disposed meanwhile is skipped, the
// others still get it. Always held by shared_ptr, so a handler may destroy the stream's owner.
template <class T>
class ObserverList {
public:
    Disposable Add(std::function<void(const T&)> fn) {
        if (!fn) return Disposable();
        if (_notifying == 0) Prune();
        auto o = std::make_shared<Observer<T>>();
        o->fn = std::move(fn);
        std::weak_ptr<Observer<T>> weak = o;
        _observers.push_back(std::move(o));
        return Disposable([weak] {
            if (auto s = weak.lock()) s->Dispose();
        });
    }

    // Delivers to one subscriber only: a property's current value on subscribe.
    static void Deliver(Observer<T>& o, const T& value) {
        if (o.disposed) return;
        ++o.running;
        SafeCall(nullptr, "subscription", [&] { o.fn(value); });
        if (--o.running == 0 && o.disposed) o.fn = nullptr;
    }

    void Notify(const T& value) {
        Notify(value, [] { return false; });
    }
    // Stops early once `superseded()` says a newer value went out to everyone meanwhile.
    template <class Superseded>
    void Notify(const T& value, Superseded superseded) {
        ++_notifying;
        const size_t count = _observers.size();
        for (size_t i = 0; i < count && !superseded(); ++i) {
            std::shared_ptr<Observer<T>> o = _observers[i];  // the vector may grow meanwhile
            Deliver(*o, value);
        }
        if (--_notifying == 0) Prune();
    }

    std::shared_ptr<Observer<T>> Last() const { return _observers.empty() ? nullptr : _observers.back(); }
    size_t Count() const {
        size_t n = 0;
        for (auto& o : _observers) n += o->disposed ? 0 : 1;
        return n;
    }

private:
    void Prune() {
        std::erase_if(_observers, [](const std::shared_ptr<Observer<T>>& o) { return o->disposed; });
    }

    std::vector<std::shared_ptr<Observer<T>>> _observers;
    int _notifying = 0;
};

} // namespace rxdetail

// A stream one can subscribe to: a subject, a property's changes, a broker channel, a timer.
// Each Subscribe returns the token that ends it; keep it, or tie it with AddTo(this).
template <class T>
class IObservable {
public:
    using Handler = std::function<void(const T&)>;
    using SubscribeFn = std::function<Disposable(Handler)>;

    IObservable() = default;  // never emits
    explicit IObservable(SubscribeFn subscribe) : _subscribe(std::move(subscribe)) {}

    [[nodiscard]] Disposable Subscribe(Handler handler) const {
        if (!_subscribe || !handler) return Disposable();
        return _subscribe(std::move(handler));
    }

    // operators
    // Drops the first `count` values of each subscription.
    IObservable Skip(int count) const {
        SubscribeFn source = _subscribe;
        return IObservable([source, count](Handler handler) {
            if (!source) return Disposable();
            auto left = std::make_shared<int>(count);
            return source([left, handler = std::move(handler)](const T& v) {
                if (*left > 0) {
                    --*left;
                    return;
                }
                handler(v);
            });
        });
    }
    // Passes the values for which `predicate` holds.
    IObservable Where(std::function<bool(const T&)> predicate) const {
        SubscribeFn source = _subscribe;
        return IObservable([source, predicate = std::move(predicate)](Handler handler) {
            if (!source) return Disposable();
            return source([predicate, handler = std::move(handler)](const T& v) {
                if (predicate(v)) handler(v);
            });
        });
    }

private:
    SubscribeFn _subscribe;
};

// A stream pushed by hand. Subscribers get the values sent after they subscribed.
template <class T>
class Subject {
public:
    Subject() = default;
    // A moved-from subject is a fresh one without subscribers.
    Subject(Subject&& other) : _list(std::exchange(other._list, std::make_shared<rxdetail::ObserverList<T>>())) {}
    Subject& operator=(Subject&& other) {
        if (this != &other) _list = std::exchange(other._list, std::make_shared<rxdetail::ObserverList<T>>());
        return *this;
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) {
        std::shared_ptr<rxdetail::ObserverList<T>> keep = _list;  // a handler may destroy this subject
        keep->Notify(value);
    }
    [[nodiscard]] Disposable Subscribe(std::function<void(const T&)> handler) { return _list->Add(std::move(handler)); }
    IObservable<T> AsObservable() const {
        std::weak_ptr<rxdetail::ObserverList<T>> weak = _list;
        return IObservable<T>([weak](std::function<void(const T&)> handler) {
            auto list = weak.lock();
            return list ? list->Add(std::move(handler)) : Disposable();
        });
    }
    bool HasObservers() const { return _list->Count() > 0; }

private:
    std::shared_ptr<rxdetail::ObserverList<T>> _list = std::make_shared<rxdetail::ObserverList<T>>();
};

// Streams driven by the main loop. They are delivered after the frame's updates (with the
// routines) and keep going while the subscriber is disabled: tie them to an owner.
struct Observable {
    // Once, `seconds` from now (scaled time unless asked), with the value 0.
    static IObservable<int64_t> Timer(double seconds, bool ignoreTimeScale = false);
    // Every `seconds` (the first after one period) with 0, 1, 2, ...; at most once a frame.
    static IObservable<int64_t> Interval(double seconds, bool ignoreTimeScale = false);
    // Every frame from the next delivery on, with the frame count.
    static IObservable<int64_t> EveryUpdate();
};

} // namespace engine
