#pragma once
#include <functional>
#include <vector>

namespace engine {

class Component;
class CompositeDisposable;
class GameObject;

// When a subscription tied to a component ends.
enum class DisposeOn { Destroyed, Deactivated };

// The token of one subscription. Disposing it (or destroying it) ends the subscription; it is
// move-only, and every function that hands one out must have its result kept, so a lambda
// subscription can never be lost without an owner.
class [[nodiscard]] Disposable {
public:
    Disposable() noexcept = default;
    explicit Disposable(std::function<void()> onDispose) noexcept : _onDispose(std::move(onDispose)) {}
    Disposable(Disposable&& other) noexcept : _onDispose(std::move(other._onDispose)) { other._onDispose = nullptr; }
    Disposable& operator=(Disposable&& other) noexcept;
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;
    ~Disposable() { Dispose(); }

    // Ends the subscription; a second call does nothing.
    void Dispose() noexcept;
    bool IsDisposed() const noexcept { return !_onDispose; }

    // lifetimes: hands the token over, so the subscription ends with its holder
    // Ends when the component is destroyed (or, on request, at its next deactivation).
    void AddTo(Component& component, DisposeOn when = DisposeOn::Destroyed);
    void AddTo(Component* component, DisposeOn when = DisposeOn::Destroyed);
    // Ends when the object is destroyed.
    void AddTo(GameObject& object);
    void AddTo(CompositeDisposable& group);

private:
    std::function<void()> _onDispose;
};

// A group of subscriptions that end together (a view's subscriptions, ended on deactivation).
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(CompositeDisposable&&) noexcept = default;
    CompositeDisposable& operator=(CompositeDisposable&& other) noexcept;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    // After Dispose, an added token is disposed at once.
    void Add(Disposable token);
    CompositeDisposable& operator+=(Disposable token) {
        Add(std::move(token));
        return *this;
    }
    // Ends every subscription held now; the group stays usable.
    void Clear() noexcept;
    // Ends every subscription held now and every one added later.
    void Dispose() noexcept;
    bool IsDisposed() const noexcept { return _disposed; }
    size_t Count() const noexcept { return _items.size(); }

private:
    std::vector<Disposable> _items;
    bool _disposed = false;
};

} // namespace engine
