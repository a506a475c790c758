#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "location/ICampStage.h"

namespace game {

class IGameData;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;
class IUISystem;

// The base of every stage's UI part; the camp stage builds on it.
class StageBase : public engine::Component, public ICampStage {
public:
    // stage
    engine::Event<std::string>& OnStageFinished() override { return _onStageFinished; }
    Stage3d* GetStage3d() const override;
    ObjectSelectorLocation* GetObjectSelectorLocation() const override;
    CameraController2* GetCameraController() const override;
    // Also sets the scene part's camera rig and object selector up for each other.
    void StartStage() override;
    void EndStage() override {}
    void SetStage3d(Stage3d* stage3d) override;
    void GoToStage(std::string nextStage) override;
    void Activate(bool activate) override;
    void SetLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) override;
    bool Stage3dShown() const override;
    void SetCanSelect(bool canSelect) override;

    // services
    void Inject();

protected:
    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<Stage3d> _stage3d;
    engine::Ref<CameraController2> _cameraController;
    engine::Ref<ObjectSelectorLocation> _objectSelector;  // the camp's, when the scene part has one

private:
    engine::Event<std::string> _onStageFinished;
};

} // namespace game
