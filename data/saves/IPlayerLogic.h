#pragma once
#include <memory>

#include "engine/async/Result.h"
#include "engine/async/Task.h"
#include "engine/scene/Ref.h"

namespace game {

class GameLoadingOperation;
class IGameStage;

// Every change of the player's profile goes through this service. Only the start-up members are
// declared so far; the rest join with the operations that need them.
class IPlayerLogic {
public:
    virtual ~IPlayerLogic() = default;

    // start-up
    // True while Setup runs: item counters ignore the items the set-up moves around.
    virtual bool SetupProcessingNow() const = 0;
    // Loads the design data and the profile, reporting its progress into `loadingOperation`.
    virtual engine::Task<engine::Result<void>> Setup(std::shared_ptr<GameLoadingOperation> loadingOperation) = 0;
    // Makes the profile in memory a new player's; it does not save.
    virtual void ResetPlayerProfile() = 0;

    // characters
    // The profile's battle power from its characters' (those healing count 0).
    virtual void RecalculateBattlePower() = 0;
    // Finishes the set-up in the scene once a stage exists (a few frames later).
    virtual void UpdateAfterChangingStage(engine::Ref<IGameStage> stage) = 0;
};

} // namespace game
