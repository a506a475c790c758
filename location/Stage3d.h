#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BuildingProfile;
class BuildingSystem;
class BuildingView;
class CameraController2;
class IGameController;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;
class TileMapData;

// The camp stage's scene half: the roots under which the factory puts resources, characters and
// buildings, the stage camera, the placement grid and the two locations (the home camp and the
// one generated around the map tile where the van stopped). Exactly one location is active and
// the resources root always hangs under it.
class Stage3d : public engine::Component {
public:
    static constexpr int DEFAULT_LOCATION_INDEX = 0;
    static constexpr int GENERATED_LOCATION = 1;
    // In tenths of a map unit: a van moved less than this finds the generated camp as it left it.
    static constexpr float MIN_MOVE_DISTANCE_FOR_CHANGIN_LOCATION = 4.0f;
    // Frames the camp waits for its objects before it rescans the walkable ground.
    static constexpr int kActivateRescanFrames = 6;
    static constexpr int kSettleFrames = 5;

    // Switches to the location of that index (the rest of the work runs over the next frames):
    // regenerates the generated one when the van moved, clears small resources by the buildings
    // and catches the work orders up on the time the camp was closed. The first call after
    // start-up only marks itself done: the start-up already replayed the time away.
    void SetLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius);

    // A new unbuilt building and its placement ghost (any ghost still being placed is cancelled);
    // null when the factory made none.
    BuildingView* BuildBuilding(const BuildingProfile* buildingProfile, std::function<void(BuildingView*)> onPlaced,
                                std::function<void()> onCancelled);
    void MoveBuilding(BuildingView* buildingView, std::function<void(BuildingView*)> onPlaced,
                      std::function<void()> onCancelled);

    float SizeX() const { return _sizeX; }
    float SizeZ() const { return _sizeZ; }
    engine::Vector3 OriginOffset() const { return _originOffset; }
    CameraController2* CameraController() const { return _stageCameraController.Get(); }
    BuildingSystem* GetBuildingSystem() const { return Grid(); }
    // The active location object: where the hint system looks for resources.
    engine::Transform* ResourcesRoot() const;
    engine::Transform* CommonResourcesRoot() const { return _commonResourcesRoot.Get(); }
    engine::Transform* CharactersRoot() const { return _charactersRoot.Get(); }
    engine::Transform* BuildingsRoot() const { return _buildingsRoot.Get(); }
    int LocationIndex() const { return _curLocationIndex; }
    engine::GameObject* Location(int index) const;

    // Raised with the seconds the camp was closed when the orders catch up on them (through the
    // player service's refresh, the camp's characters left where they stand).
    engine::Event<int>& OnOrdersCatchUp() { return _onOrdersCatchUp; }

    // services; tests hand their own
    void Inject();
    void SetServices(IPlayerData* playerData, IPlayerLogic* playerLogic, IGameFactory* gameFactory,
                     IGameController* gameController);

    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

private:
    static engine::Vector2Int ToIntPos(engine::Vector3 p);
    BuildingSystem* Grid() const;
    engine::Task<void> SetLocationRoutine(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius);
    engine::Task<void> ClearResources();
    void CatchUpOrders(int nowTime);
    static engine::Task<void> RefreshOrdersAfterClose(engine::Ref<IPlayerLogic> playerLogic, int away);
    void SetupGeneratedLocation(const std::vector<std::shared_ptr<TileMapData>>& tilesInRadius);
    void MoveResourcesRootUnderActiveLocation();
    static void RescanGround();

    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IGameController> _gameController;
    bool _servicesGiven = false;

    float _sizeX = 0.f;
    float _sizeZ = 0.f;
    engine::Vector3 _originOffset;
    std::vector<engine::Ref<engine::GameObject>> _locations;
    engine::Ref<engine::Transform> _commonResourcesRoot;
    engine::Ref<engine::Transform> _charactersRoot;
    engine::Ref<engine::Transform> _buildingsRoot;
    engine::Ref<CameraController2> _stageCameraController;
    engine::Ref<BuildingSystem> _buildingSystem;

    int _curLocationIndex = DEFAULT_LOCATION_INDEX;
    engine::Vector3 _curLocationPos;
    engine::Vector2Int prevPlayerPos;
    int lastCloseTime = 0;
    bool skipFirstCall = false;
    bool _rootsHanded = false;
    engine::Event<int> _onOrdersCatchUp;
};

} // namespace game
