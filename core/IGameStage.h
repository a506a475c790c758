#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/rx/Event.h"

namespace game {

class CameraController2;
class TileMapData;

// One screen of the game: a UI part (the component that answers this interface) and a scene part,
// built by the factory from two templates named after the stage. The camp's stage tells its scene
// part and selector through ICampStage.
class IGameStage {
public:
    virtual ~IGameStage() = default;

    // Raised with the name of the next stage when this one finishes.
    virtual engine::Event<std::string>& OnStageFinished() = 0;
    // The scene part's camera rig (null until the scene part is set, or when it has none).
    virtual CameraController2* GetCameraController() const = 0;
    // The game controller starts and ends a stage.
    virtual void StartStage() = 0;
    virtual void EndStage() = 0;
    // Raises OnStageFinished(nextStage), then destroys both parts.
    virtual void GoToStage(std::string nextStage) = 0;
    // Shows or hides both parts; showing sets the popup layers up under the UI part again.
    virtual void Activate(bool activate) = 0;

    // what the shell and the profile ask of the scene part without knowing its class
    // Opens the location of that index in the scene part (nothing when there is none).
    virtual void SetLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) = 0;
    // The scene part exists and is switched on.
    virtual bool Stage3dShown() const = 0;
    // Lets the camp's selector take taps, or not (nothing on a stage without one).
    virtual void SetCanSelect(bool canSelect) = 0;
};

} // namespace game
