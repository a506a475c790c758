/*
 * Answers repository requests without any storage: Load and Save return an error text and ignore
 * their arguments.
 */
#include "core/standins/StandInRemoteRepository.h"

namespace game {

engine::Task<RepositoryLoadResult<ServerPlayer>> StandInRemoteRepository::Load(std::string /*playerId*/) {
    RepositoryLoadResult<ServerPlayer> result;
    result.error = "The server repository is not used";
    co_return result;
}

engine::Task<RepositorySaveResult> StandInRemoteRepository::Save(ServerPlayer /*data*/) {
    co_return RepositorySaveResult::Fail("The server repository is not used");
}

engine::Task<RepositoryResetResult<ServerPlayer>> StandInRemoteRepository::Reset(std::string /*playerId*/) {
    // A default-constructed result, without the message that Load and Save give.
    co_return RepositoryResetResult<ServerPlayer>{};
}

} // namespace game
