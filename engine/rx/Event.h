#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/SafeCall.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Owner.h"

namespace engine {

// A list of handlers raised together. A handler is either a delegate (an owner and one of its
// member functions, compared by both, so `Remove(this, &C::OnX); Add(this, &C::OnX);` leaves
// exactly one) or a lambda behind a Disposable token.
//
// - Raising with no handlers does nothing; handlers run in the order they were added.
// - A handler whose owner died is skipped and pruned: a forgotten Remove is harmless.
// - A raise calls the handlers present when it began; one removed or disposed meanwhile is
//   skipped, one added meanwhile waits for the next raise.
// - An exception in one handler is logged and the others still run.
// - Copying an Event copies its handlers (a disposed token ends its lambda in every copy).
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event& other) : _entries(other.LiveEntries()) {}
    Event(Event&& other) noexcept : _entries(std::move(other._entries)) { other.DetachFromRaise(); }
    Event& operator=(const Event& other) {
        if (this != &other) Replace(other.LiveEntries());
        return *this;
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            std::vector<Entry> taken = std::move(other._entries);
            other._entries.clear();
            other.DetachFromRaise();
            Replace(std::move(taken));
        }
        return *this;
    }
    ~Event() {
        if (_raiseStopped) *_raiseStopped = true;
    }

    // delegates
    // Adds owner->method; the same pair added twice runs twice.
    template <class C, class M>
        requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, C*, Args&...>
    void Add(C* owner, M method) {
        static_assert(sizeof(M) <= sizeof(MethodBytes), "member function pointer too large");
        if (!owner || !method) {
            Log::Error("An event handler was added without an owner or a method; it is ignored");
            return;
        }
        Entry e;
        e.owner = OwnerRef::Of(owner);
        if (!e.owner.alive()) return;  // a dead (or untrackable) owner would never run
        e.target = const_cast<void*>(static_cast<const void*>(owner));
        std::memcpy(e.method.bytes, &method, sizeof(M));
        e.methodType = &typeid(M);
        e.thunk = &CallMember<C, M>;
        Append(std::move(e));
    }
    // Removes the last handler that is owner->method; false when there is none.
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    bool Remove(C* owner, M method) {
        if (!owner) return false;
        OwnerRef key = OwnerRef::Of(owner);
        for (size_t i = _entries.size(); i-- > 0;) {
            if (Matches(_entries[i], key, method)) {
                RemoveAt(i);
                return true;
            }
        }
        return false;
    }
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    bool Contains(C* owner, M method) const {
        if (!owner) return false;
        OwnerRef key = OwnerRef::Of(owner);
        for (auto& e : _entries) {
            if (Matches(e, key, method)) return true;
        }
        return false;
    }

    // lambdas
    [[nodiscard]] Disposable Subscribe(std::function<void(Args...)> handler) {
        if (!handler) return Disposable();
        auto slot = std::make_shared<LambdaSlot>();
        slot->fn = std::move(handler);
        std::weak_ptr<LambdaSlot> weak = slot;
        Entry e;
        e.lambda = std::move(slot);
        Append(std::move(e));
        return Disposable([weak] {
            if (auto s = weak.lock()) s->Dispose();
        });
    }

    // whole lists
    // Adds every handler of `other` after ours (other keeps its own).
    void AddAll(const Event& other) {
        for (auto& e : other.LiveEntries()) Append(e);
    }
    void Clear() { Replace({}); }
    // Live handlers: not removed, owner alive, token not disposed.
    size_t HandlerCount() const {
        size_t n = 0;
        for (auto& e : _entries) n += IsLive(e) ? 1 : 0;
        return n;
    }
    bool HasHandlers() const { return HandlerCount() > 0; }

    // raising
    void Invoke(Args... args) {
        if (_entries.empty()) return;
        bool stopped = false;
        bool* outer = _raiseStopped;
        _raiseStopped = &stopped;
        ++_raising;
        const size_t count = _entries.size();
        for (size_t i = 0; i < count && i < _entries.size(); ++i) {
            if (_entries[i].removed) continue;
            if (!IsLive(_entries[i])) {
                _entries[i].removed = true;
                _dirty = true;
                continue;
            }
            // Copied out: a handler may add to this list (moving the entries) or destroy it.
            if (std::shared_ptr<LambdaSlot> slot = _entries[i].lambda) {
                ++slot->running;
                SafeCall(nullptr, "event handler", [&] { slot->fn(args...); });
                slot->Finished();
            } else {
                void* target = _entries[i].target;
                MethodBytes method = _entries[i].method;
                Thunk thunk = _entries[i].thunk;
                SafeCall(_entries[i].owner.object(), "event handler", [&] { thunk(target, method, args...); });
            }
            if (stopped) {
                // This event is gone (or was moved from): touch nothing of it.
                if (outer) *outer = true;
                return;
            }
        }
        _raiseStopped = outer;
        if (--_raising == 0 && _dirty) Compact();
    }

private:
    struct MethodBytes {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    };
    using Thunk = void (*)(void* target, const MethodBytes& method, Args&... args);

    struct LambdaSlot {
        std::function<void(Args...)> fn;
        int running = 0;
        bool disposed = false;
        void Dispose() {
            disposed = true;
            if (running == 0) fn = nullptr;  // frees the captures now, unless it is running
        }
        void Finished() {
            if (--running == 0 && disposed) fn = nullptr;
        }
    };

    struct Entry {
        OwnerRef owner;
        void* target = nullptr;
        MethodBytes method;
        const std::type_info* methodType = nullptr;
        Thunk thunk = nullptr;
        std::shared_ptr<LambdaSlot> lambda;
        bool removed = false;
    };

    template <class C, class M>
    static void CallMember(void* target, const MethodBytes& bytes, Args&... args) {
        M method;
        std::memcpy(&method, bytes.bytes, sizeof(M));
        (static_cast<C*>(target)->*method)(args...);
    }

    template <class M>
    static bool Matches(const Entry& e, const OwnerRef& key, M method) {
        if (e.removed || e.lambda || *e.methodType != typeid(M) || !e.owner.SameAs(key)) return false;
        MethodBytes probe;
        std::memcpy(probe.bytes, &method, sizeof(M));
        return std::memcmp(probe.bytes, e.method.bytes, sizeof(M)) == 0;
    }

    static bool IsLive(const Entry& e) {
        if (e.removed) return false;
        return e.lambda ? !e.lambda->disposed : e.owner.alive();
    }

    std::vector<Entry> LiveEntries() const {
        std::vector<Entry> out;
        out.reserve(_entries.size());
        for (auto& e : _entries) {
            if (IsLive(e)) out.push_back(e);
        }
        return out;
    }

    void Append(Entry e) {
        if (_raising == 0 && _dirty) Compact();
        _entries.push_back(std::move(e));
    }

    void RemoveAt(size_t i) {
        if (_raising > 0) {
            _entries[i].removed = true;
            _dirty = true;
        } else {
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    void Replace(std::vector<Entry> entries) {
        if (_raising > 0) {
            // The raise in progress must skip the old handlers and not reach the new ones.
            for (auto& e : _entries) e.removed = true;
            _dirty = true;
            for (auto& e : entries) _entries.push_back(std::move(e));
        } else {
            _entries = std::move(entries);
            _dirty = false;
        }
    }

    void Compact() {
        std::erase_if(_entries, [](const Entry& e) { return !IsLive(e); });
        _dirty = false;
    }

    // The list went elsewhere while it was being raised: stop that raise.
    void DetachFromRaise() noexcept {
        if (_raiseStopped) *_raiseStopped = true;
        _raiseStopped = nullptr;
        _raising = 0;
        _dirty = false;
    }

    std::vector<Entry> _entries;
    bool* _raiseStopped = nullptr;  // set while raising: tells the innermost raise this list is gone
    int _raising = 0;
    bool _dirty = false;            // entries marked removed wait for the end of the raise
};

} // namespace engine
