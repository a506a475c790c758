#pragma once
#include <string_view>

#include "engine/scene/Ref.h"

namespace game {

class IGameController;
class IGameStage;
class IPlayerLogic;

// Makes the game's scene objects from templates. Only the stages and the set-up are declared so
// far; characters, buildings and world-anchored popups join with their factory operations.
class IGameFactory {
public:
    virtual ~IGameFactory() = default;

    // From the player service's set-up, before any character or building is made.
    virtual void Setup(engine::Ref<IGameController> gameController, engine::Ref<IPlayerLogic> playerLogic) = 0;
    // Builds both parts of the stage from the templates `<stageName>_3d` and `<stageName>_2d`;
    // null (and nothing made) when either template is missing.
    virtual IGameStage* CreateGameStage(std::string_view stageName) = 0;
};

} // namespace game
