#pragma once
#include <string>
#include <string_view>

#include "core/IGameFactory.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class IUISystem;

// The scene service that makes the game's objects from templates. For now it builds the stages;
// the characters, buildings and world-anchored popups join it with their operations.
class GameFactory : public engine::Component, public IGameFactory {
public:
    static constexpr std::string_view kScenePartSuffix = "_3d";
    static constexpr std::string_view kUIPartSuffix = "_2d";

    // factory
    void Setup(engine::Ref<IGameController> gameController, engine::Ref<IPlayerLogic> playerLogic) override;
    IGameStage* CreateGameStage(std::string_view stageName) override;

    // services
    void Inject();

    // engine
    void OnStart() override { Inject(); }
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<IUISystem> uiSystem;
    engine::Ref<engine::GameObject> _stageRoot3D;
    engine::Ref<engine::GameObject> _stageRootUI;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameController> _gameController;
};

} // namespace game
