#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

#include "engine/core/SafeCall.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"

namespace engine {

// The listeners of a UI control's event (a button's click, a slider's value). Every listener has
// an owner and is skipped and dropped once the owner is gone. Member listeners compare by
// (owner, method), so removing and re-adding one works and adding it twice is explicit.
// Listeners a template declares (its "onClick": [{"target": ..., "method": ...}]) are kept apart
// in `persistent` and run first; RemoveAllListeners leaves them, as they belong to the data.
template <class... Args>
class ListenerList {
public:
    PersistentCalls persistent;

    // A method of a live object: `button.onClick.AddListener(this, &Popup::OnOk)`.
    template <class C>
    void AddListener(C* owner, void (C::*method)(Args...)) {
        Entry e;
        e.owner = Ref<Object>(static_cast<Object*>(owner));
        e.key = KeyOf(method);
        e.type = std::type_index(typeid(C));
        e.call = [owner, method](Args... args) { (owner->*method)(args...); };
        Push(std::move(e));
    }
    // Removes the first listener with this owner and method.
    template <class C>
    bool RemoveListener(C* owner, void (C::*method)(Args...)) {
        Ref<Object> o(static_cast<Object*>(owner));
        auto key = KeyOf(method);
        for (size_t i = 0; i < _entries.size(); ++i) {
            const Entry& e = _entries[i];
            if (e.hasKey && e.owner == o && e.key == key && e.type == std::type_index(typeid(C))) {
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    // A callable that lives as long as `owner` (a component or object).
    void AddListener(const Object* owner, std::function<void(Args...)> fn) {
        Entry e;
        e.owner = Ref<Object>(const_cast<Object*>(owner));
        e.hasKey = false;
        e.call = std::move(fn);
        Push(std::move(e));
    }
    // Every listener this owner added.
    void RemoveListeners(const Object* owner) {
        Ref<Object> o(const_cast<Object*>(owner));
        std::erase_if(_entries, [&](const Entry& e) { return e.owner == o; });
    }
    void RemoveAllListeners() { _entries.clear(); }
    // Live listeners added from code (the persistent ones are counted by persistent.size()).
    size_t GetListenerCount() const {
        size_t n = 0;
        for (auto& e : _entries) n += e.owner ? 1 : 0;
        return n;
    }

    // Calls a snapshot of the listeners in the order they were added; a listener added while
    // invoking runs from the next call, one removed is skipped. An exception stops that listener only.
    void Invoke(Args... args) {
        if (!persistent.empty()) {
            if constexpr (sizeof...(Args) == 1 && (PassesToData<Args> && ...)) persistent.Invoke(MethodArg(args...));
            else persistent.Invoke();
        }
        std::erase_if(_entries, [](const Entry& e) { return !e.owner; });
        std::vector<Entry> snapshot = _entries;
        for (auto& e : snapshot) {
            if (!e.owner || !StillListed(e)) continue;
            Object* owner = e.owner.Get();
            SafeCall(owner, "UI listener", [&] { e.call(args...); });
        }
    }

private:
    // Arguments a listener in data can take (numbers, flags, text); others call it with none.
    template <class T>
    static constexpr bool PassesToData = std::is_arithmetic_v<std::decay_t<T>> || std::is_same_v<std::decay_t<T>, std::string>;

    using Key = std::array<unsigned char, 32>;
    struct Entry {
        Ref<Object> owner;
        bool hasKey = true;
        Key key{};
        std::type_index type = std::type_index(typeid(void));
        std::function<void(Args...)> call;
        uint64_t serial = 0;
    };

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    bool StillListed(const Entry& e) const {
        for (auto& mine : _entries) {
            if (mine.serial == e.serial) return true;
        }
        return false;
    }
    void Push(Entry e) {
        e.serial = ++_nextSerial;
        _entries.push_back(std::move(e));
    }

    std::vector<Entry> _entries;
    uint64_t _nextSerial = 0;
};

} // namespace engine
