#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/async/Result.h"
#include "engine/async/Task.h"
#include "engine/scene/Ref.h"

namespace game {

class GameLoadingOperation;
class IGameStage;

// The player service as the shell sees it: the start-up, the stage the game is on and the
// player's named parameters. The whole service (IPlayerLogic) builds on it one layer up.
class IPlayerSession {
public:
    virtual ~IPlayerSession() = default;

    // start-up
    // True while Setup runs: item counters ignore the items the set-up moves around.
    virtual bool SetupProcessingNow() const = 0;
    // Loads the design data and the profile, reporting its progress into `loadingOperation`.
    virtual engine::Task<engine::Result<void>> Setup(std::shared_ptr<GameLoadingOperation> loadingOperation) = 0;
    // Finishes the set-up in the scene once a stage exists (a few frames later).
    virtual void UpdateAfterChangingStage(engine::Ref<IGameStage> stage) = 0;

    // named parameters
    // "" when the name is missing.
    virtual std::string GetParameterValue(std::string_view name) const = 0;
    // 0 when the value is missing or not an integer.
    virtual int GetParameterValueInt(std::string_view name) const = 0;
    virtual void SetParameter(std::string_view name, std::string value, bool saveNow) = 0;
};

} // namespace game
