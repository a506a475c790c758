#pragma once
#include <memory>
#include <vector>

#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/Component.h"

namespace game {

// Walks the start-up's loading steps with an empty profile.
// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInPlayerLogic : public engine::Component, public IPlayerData, public IPlayerLogic {
public:
    // IPlayerData: the empty profile's
    std::vector<CharacterData*> Characters() const override { return {}; }
    std::vector<BuildingData*> Buildings() const override { return {}; }
    std::vector<CustomObjectData*> CustomObjects() const override { return {}; }
    int BattlesCount() const override { return 0; }
    int CompletedOrdersCount() const override { return 0; }

    bool SetupProcessingNow() const override { return _setupProcess; }
    engine::Task<engine::Result<void>> Setup(std::shared_ptr<GameLoadingOperation> loadingOperation) override;
    void UpdateAfterChangingStage(engine::Ref<IGameStage> stage) override;

private:
    bool _setupProcess = false;
};

} // namespace game
