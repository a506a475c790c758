#pragma once
#include <optional>
#include <string>

#include "engine/async/CompletionSource.h"
#include "engine/async/Result.h"
#include "engine/async/Task.h"

namespace game {

template <class T>
struct RepositoryLoadResult {
    std::optional<T> record;   // none on failure
    bool success = false;
    std::string error;
};

using RepositorySaveResult = engine::Result<void>;

template <class T>
struct RepositoryResetResult {
    bool success = false;
    std::optional<T> record;   // always none for the repositories of this game
};

// Where a record of type T is kept: the local profile file, or the game's server. Every operation
// is requested at the call, in call order; the returned task only waits for the answer, so a
// caller that does not need it (a save started on every change) may drop it.
template <class T>
class IRepository {
public:
    virtual ~IRepository() = default;

    virtual void Setup() = 0;
    virtual engine::Task<RepositoryLoadResult<T>> Load(std::string playerId) = 0;
    virtual engine::Task<RepositorySaveResult> Save(T data) = 0;
    virtual engine::Task<RepositoryResetResult<T>> Reset(std::string playerId) = 0;

protected:
    // The task that waits for an answer a repository delivers through `source`.
    template <class R> static engine::Task<R> Answer(engine::CompletionSource<R> source) {
        co_return co_await source.Wait();
    }
};

} // namespace game
