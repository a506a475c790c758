#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/IAdventureMapController.h"
#include "data/records/IMapTile.h"
#include "engine/math/Vector.h"
#include "engine/async/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "map/IMapPoiHost.h"
#include "map/MapServices.h"

namespace engine {
struct Path;
}

namespace game {

class AdventureMap;
class AdventureMapPlayer;
class CameraController2;
class FogOfWarController;
class IAdventureMapPlayer;
class IAdventureMapUI;
class IMapPointOfInterest;
class ImpossiblePather;
class MapPointOfInterest;
class MapPointOfInterestEnemy;
class MapPointOfInterestPvPOpponent;
class PvPDataOpponent;
class MapTile;
class ObjectSelectorAdventureMap;
class TileMapData;

// The adventure map while it is the game's state: it puts the map of the saved index under its
// root (from the root's children, the install's templates or a bundle), places the van, wires the
// map screen and the tap selector, and turns taps into journeys of the van. A point reached is
// entered; a battle point holds the group back while someone is wounded or carries a broken
// weapon. The camp button sets the camp on the tiles under the van.
class AdventureMapController : public engine::Component, public IAdventureMapController, public IMapPoiHost {
public:
    static constexpr float kSpeed = 3.f;
    static constexpr float kEndDistance = 0.5f;
    static constexpr float kEnterDistance = 2.f;     // a tapped point is entered from this close
    static constexpr float kRollOntoDistance = 1.5f; // a freed spot pulls the van on from this close
    static constexpr int kTravelGraph = 1;
    static constexpr int kImpossibleGraph = 3;

    // IAdventureMapController
    void Setup(std::function<void()> onComplete) override;
    void PostSetup() override;
    void SetUiActive(bool active) override;
    void SetCanSelect(bool canSelect) override { SetInteractionsEnabled(canSelect); }
    engine::Event<engine::Component*>& OnInteractedWithPoi() override { return _onInteractedWithPoi; }
    engine::Event<engine::Component*>& OnVisitedPoi() override { return _onVisitedPoi; }

    // IMapPoiHost
    int MapIndex() const override { return _mapIndex; }
    AdventureMapData* MapData() const override { return _mapData; }
    void UnlockPlayer() override;
    void RescanGraph() override;
    engine::Transform* PlayerTransform() const override;

    // state
    bool Active() const { return _active; }
    AdventureMapPlayer* MapPlayer() const { return _mapPlayer.Get(); }
    AdventureMap* CurrentMap() const { return _currentMap.Get(); }
    CameraController2* CameraController() const { return _cameraController.Get(); }
    IAdventureMapUI* MapUI() const;
    ImpossiblePather* Pather() const { return _impossiblePather.Get(); }

    // taps
    void OnPoiSelected(IMapPointOfInterest* poi);
    void OnTileSelected(IMapTile* tile);
    void OnClickOnGround(engine::Vector3 point);
    void OnCampButtonPressed();
    // The map screen's scan button: one scan at a time; a found opponent reaches the map
    // through message 20001.
    void OnPvPButtonPressed();
    // A point for every opponent of this map that has none yet.
    void SetupPvPPoints();
    bool IsScanBusy() const { return isBusy; }
    void OnPlayerEnteredPoi(MapPointOfInterest* poi);

    // queries of the story, the hints and the screen
    MapPointOfInterest* GetPointOfInterest(const std::string& pointOfInterestId) const;
    MapPointOfInterestEnemy* GetNearestPOIEnemy(engine::Vector3 point) const;
    std::vector<MapTile*> GetMapTilesOfType(LocationResourceType tileType);
    engine::Transform* HighlightTileOnPos(engine::Vector3 point);
    void HideHighlightTile();
    engine::Vector3 GetTileWorldPos(engine::Vector3 point) const;
    void SetInteractionsEnabled(bool enable);
    bool IsPathPossible(engine::Vector3 point) const;
    bool IsPathPossible(engine::Vector3 point1, engine::Vector3 point2) const;
    bool CanReachBeforePoint(engine::Vector3 point) const;
    // Among the path's nodes within 3 of the point the farthest; the spot 0.4 from the point
    // toward it, or the point itself.
    static engine::Vector3 GetReachablePosAround(engine::Vector3 point, const std::vector<engine::Vector3>& path);
    // The camp location the tiles under the van name: a tile beneath first, then a record, else 1.
    static int GetLocationIndex(const std::vector<MapTile*>& tilesBeneath, const std::vector<std::shared_ptr<TileMapData>>& records);

    void SetServices(const MapServices& services) { _services = services; }

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    bool LoadActualAdventureMap(int prevMapIndex);
    AdventureMap* CreateOrLoadOrGetActualAdventureMap();
    void FinishSetup();
    void MovePlayerToGround(engine::Vector3 point, std::function<void()> onTargetReached);
    void MovePlayerToTile(MapTile& tile);
    void MovePlayerToInner(engine::Vector3 point, std::function<void()> onTargetReached);
    void OnArrived(std::function<void()> onTargetReached);
    void ShowImpossibleRoute(engine::Vector3 point);
    void OpenBattleStartPopup(MapPointOfInterest* poi);
    void ShowWoundedCharactersHints(MapPointOfInterest* poi);
    void SaveVanPlace();
    void ReleaseCamera();
    void OnPlayerVisitedPoi(MapPointOfInterest* poi);
    void OnPlayerInteractedWithPoi(MapPointOfInterest* poi);
    bool EnemyTooNearest() const;
    void Info(std::string_view textId) const;
    void Unwire();
    static engine::Task<void> ScanForOpponent(engine::Ref<AdventureMapController> self);
    MapPointOfInterestPvPOpponent* CreatePOIPvPOpponent(const PvPDataOpponent& info);

    MapServices _services;
    engine::Event<engine::Component*> _onInteractedWithPoi;
    engine::Event<engine::Component*> _onVisitedPoi;

    engine::Ref<engine::GameObject> _mapUI;
    engine::Ref<CameraController2> _cameraController;
    engine::Ref<AdventureMapPlayer> _mapPlayer;
    engine::Ref<ImpossiblePather> _impossiblePather;
    engine::Ref<engine::Transform> currentAdvMapRoot;
    engine::Ref<FogOfWarController> _fogOfWarController;
    engine::Ref<engine::GameObject> _tileHighlight;
    engine::Ref<ObjectSelectorAdventureMap> _selector;

    bool _active = false;
    bool _graphsTaken = false;
    bool _following = false;
    int _mapIndex = -1;
    AdventureMapData* _mapData = nullptr;
    engine::Ref<AdventureMap> _currentMap;
    std::map<std::string, std::vector<engine::Ref<MapTile>>> cacheTileTypes;
    engine::Ref<MapPointOfInterest> lastPOISelected;
    std::vector<engine::Disposable> _wiring;
    uint64_t _pathRequest = 0;
    bool isBusy = false;                 // an opponent scan is running
    engine::Disposable _pvpPointsDisp;   // message 20001 while active
};

} // namespace game
