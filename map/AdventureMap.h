#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Grid;
}

namespace game {

class AdventureMapData;
class IMapPoiHost;
class MapPointOfInterest;
class MapPointOfInterestEnemy;

// The root of one adventure map: where its points, its ground and the van's start lie, the grid of
// its tiles. It sets its points up against the saved map state (restoring the visited ones) and
// passes their events on to the map's controller.
class AdventureMap : public engine::Component {
public:
    // events, with the point
    engine::Event<MapPointOfInterest*> OnInteractedWithPoi;
    engine::Event<MapPointOfInterest*> OnVisitedPoi;

    // set-up
    // The points are set up on the next frame, again on the one after and 10 frames later (points
    // that appear while the map opens are caught); each pass announces the map's change.
    void Setup(IMapPoiHost* mapController);
    void SetupPoi(IMapPoiHost* mapController);

    // queries
    // Live points only: a visited point that is not reusable is gone from the list.
    MapPointOfInterest* GetPointOfInterest(const std::string& pointOfInterestId) const;
    MapPointOfInterestEnemy* GetNearestPOIEnemy(engine::Vector3 point) const;
    engine::Vector3 GetTileWorldPosition(engine::Vector3 point) const;
    const std::vector<engine::Ref<MapPointOfInterest>>& PointsOfInterest() const { return _pointsOfInterest; }
    int ChestsTotalCount() const { return _chestsTotalCount; }
    int MapIndex() const { return _mapIndex; }
    engine::Transform* PoiRoot() const { return _poiRoot.Get(); }
    engine::Transform* GroundRoot() const { return _groundRoot.Get(); }
    engine::Transform* PlayerStartPoint() const { return _playerStartPoint.Get(); }
    // What a template sets, for maps made in code.
    void SetPoiRoot(engine::Transform* root) { _poiRoot = root; }

    void Reflect(engine::Fields& f) override;

private:
    void SetupPass(IMapPoiHost* mapController);
    void OnPlayerVisitedPoi(MapPointOfInterest* poi) { OnVisitedPoi.Invoke(poi); }
    void OnPlayerInteractedWithPoi(MapPointOfInterest* poi) { OnInteractedWithPoi.Invoke(poi); }

    engine::Ref<engine::Transform> _poiRoot;
    engine::Ref<engine::Transform> _groundRoot;
    engine::Ref<engine::Transform> _playerStartPoint;
    engine::Ref<engine::Grid> _gridLayout;
    int _chestsTotalCount = 0;  // 0: counted from the chest points at set-up

    std::vector<engine::Ref<MapPointOfInterest>> _pointsOfInterest;
    int _mapIndex = 0;
};

} // namespace game
