#pragma once
#include <string>

#include "story/scenario/GameScenarioStepBase.h"

namespace game {

class IOffersController;
class IPlayerData;

// Waits until the player has reached a level.
class GameScenarioStepPlayerLevel : public GameScenarioStepBase {
public:
    void ActivateNow() override;
    void ScanPlayerLevel();

    int playerLevel = 0;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    IPlayerData* _playerData = nullptr;
};

// Shows a special offer and goes on a second later, whatever the offer did.
class GameScenarioStepShowSpecialOffer : public GameScenarioStepBase {
public:
    void ActivateNow() override;

    std::string offerId;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    IOffersController* _offersController = nullptr;
};

// Waits until no camera-move tutorial is open.
class GameScenarioStepWaitingForOverMoveTutorial : public GameScenarioStepBase {
public:
    void ActivateNow() override;
    void ScanMoveCameraTutorial();
};

// Ends only when something bound in the scene calls OnDialogFinished.
class GameScenarioCollectResources : public GameScenarioStepBase {
public:
    void OnDialogFinished() { SendFinishedStepEvent(); }
};

} // namespace game
