#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/rx/Observable.h"

namespace engine {

// The engine's message bus, typed by message class. Publish delivers synchronously, inside the
// call, to the receivers of exactly that class present at that moment, in subscription order;
// nothing is replayed to later receivers. A receiver that disposes itself (or another) inside a
// handler stops only that receiver's deliveries.
class MessageBroker final : public EngineSystem {
public:
    // The broker of the current engine.
    static MessageBroker& Default() { return Engine::Current().GetSystem<MessageBroker>(); }

    template <class T>
    void Publish(const T& message) {
        auto it = _channels.find(std::type_index(typeid(T)));
        if (it == _channels.end()) return;
        // Held: a handler may subscribe to new message classes (rehashing the map).
        std::shared_ptr<void> keep = it->second;
        static_cast<rxdetail::ObserverList<T>*>(keep.get())->Notify(message);
    }

    template <class T>
    IObservable<T> Receive() {
        static_assert(std::is_same_v<T, std::decay_t<T>>, "Receive the message class itself");
        std::weak_ptr<rxdetail::ObserverList<T>> weak = Channel<T>();
        return IObservable<T>([weak](std::function<void(const T&)> handler) {
            auto list = weak.lock();  // expired once the engine is gone
            return list ? list->Add(std::move(handler)) : Disposable();
        });
    }

private:
    template <class T>
    std::shared_ptr<rxdetail::ObserverList<T>> Channel() {
        auto& slot = _channels[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<rxdetail::ObserverList<T>>();
        return std::static_pointer_cast<rxdetail::ObserverList<T>>(slot);
    }

    std::unordered_map<std::type_index, std::shared_ptr<void>> _channels;
};

} // namespace engine
