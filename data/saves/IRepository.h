#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/SafeCall.h"

namespace game {

// An operation of a repository that finishes on a later frame. Callers either poll IsDone (an
// awaiting routine waits until it is) or hand over one callback. Everything runs on the main thread.
template <class R>
class RepositoryOperation {
public:
    bool IsDone() const noexcept { return _done; }
    // Valid once IsDone().
    const R& Result() const { return _result; }
    R& Result() { return _result; }

    // Runs when the operation finishes, or at once when it already has. A new callback replaces
    // an earlier one that has not run yet.
    void OnCompleted(std::function<void(const R&)> callback) {
        if (_done) {
            Run(callback);
        } else {
            _callback = std::move(callback);
        }
    }

    // The repository's side.
    void Complete(R result) {
        if (_done) return;
        _result = std::move(result);
        _done = true;
        auto callback = std::move(_callback);
        _callback = nullptr;
        if (callback) Run(callback);
    }

private:
    void Run(const std::function<void(const R&)>& callback) {
        // A failing callback must not stop the repository's queue.
        engine::SafeCall(nullptr, "repository callback", [&] { callback(_result); });
    }

    R _result{};
    bool _done = false;
    std::function<void(const R&)> _callback;
};

template <class R> using RepositoryOperationPtr = std::shared_ptr<RepositoryOperation<R>>;

template <class T>
struct RepositoryLoadResult {
    std::optional<T> record;   // none on failure
    bool success = false;
    std::string error;
};

struct RepositorySaveResult {
    bool success = false;
    std::string error;
};

template <class T>
struct RepositoryResetResult {
    bool success = false;
    std::optional<T> record;   // always none for the repositories of this game
};

// Where a record of type T is kept: the local profile file, or the game's server.
template <class T>
class IRepository {
public:
    virtual ~IRepository() = default;

    virtual void Setup() = 0;
    virtual RepositoryOperationPtr<RepositoryLoadResult<T>> Load(std::string playerId) = 0;
    virtual RepositoryOperationPtr<RepositorySaveResult> Save(T data) = 0;
    virtual RepositoryOperationPtr<RepositoryResetResult<T>> Reset(std::string playerId) = 0;
};

} // namespace game
