#pragma once
#include <string>

#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "story/scenario/GameScenarioStepBase.h"

namespace game {

class BuildingView;
class CameraController2;
class CharacterView;
class IGameController;
class IPlayerData;
class IPlayerLogic;

// The two start characters walk to the storage's place while the camera glides there; once the
// first has arrived the storage goes up under Gustav's hammer. The camera is locked meanwhile and
// free (moving and zooming) at the end.
class CutsceneCreateStorage : public GameScenarioStepBase {
public:
    static constexpr const char* kAnalyticsId = "build_storage";
    static constexpr float kCameraGlideSeconds = 3.f;

    void ActivateNow() override;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    engine::Task<> PlayCutscene();
    engine::Task<> _MoveCameraTo(engine::Ref<CameraController2> rig, engine::Vector3 target);
    void WalkTo(CharacterView* character, engine::Vector3 position, engine::Vector3 endRotation);
    void SaveCharacterPositions();
    void Unlock(CameraController2* rig);

    IGameController* _gameController = nullptr;
    IPlayerData* _playerData = nullptr;
    IPlayerLogic* _playerLogic = nullptr;

    std::string gustavProfile = "id-character-gustav";
    std::string fabriciaProfile = "id-character-fabricia";
    engine::Vector3 gustavStoragePos;
    engine::Vector3 fabriciaStoragePos;
    std::string _storageName = "Building_Storage";

    engine::Ref<BuildingView> _storage;
    engine::Ref<CharacterView> _gustav;
    engine::Ref<CharacterView> _fabricia;
    int _arrivals = 0;
};

} // namespace game
