#pragma once
#include <memory>
#include <vector>

#include "core/ISelectable.h"
#include "engine/assets/AssetRef.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "map/IMapSelectables.h"
#include "map/MapServices.h"

namespace game {

class AdvMapMovement;
class AdventureMapData;
class MapPath;
class MapPointOfInterest;
class MapTile;
class TileMapData;

// The group's van on the map: placed where the profile left it, selectable, and aware of the tiles
// under it, in its sight and in the area a camp set here would take.
class AdventureMapPlayer : public engine::Component, public IAdventureMapPlayer, public ISelectable {
public:
    void Setup(AdventureMapData& adventureMapData, float visionRadius);
    void SetRepaired(bool repaired);
    void ShowFindOpponentEffect() {}

    // selection
    const engine::SpriteRef& InteractionSprite() const override { return _interactionSprite; }
    void Select() override;
    void Deselect() override;
    bool IsSelected() const { return _isSelected; }

    // what lies around
    std::vector<MapTile*> GetTilesBeneath() const;
    std::vector<MapTile*> GetTilesInVision() const;
    std::vector<MapPointOfInterest*> GetPoiInVision() const;
    // The tiles a camp set here takes in: within the van level's camp radius, in map cells.
    std::vector<MapTile*> GetTilesInConsideRadius() const;
    // Their saved records (a missing one is made and stored).
    std::vector<std::shared_ptr<TileMapData>> GetTilesDataInConsideRadius() const;

    AdvMapMovement* Movement() const { return _movement.Get(); }
    MapPath* Path() const { return _mapPath.Get(); }
    float VisionRadius() const { return _visionRadius; }
    void SetServices(const MapServices& services) { _services = services; }

    void Reflect(engine::Fields& f) override;

private:
    MapServices _services;
    engine::Ref<engine::GameObject> _selectionObj;
    engine::Ref<AdvMapMovement> _movement;
    engine::Ref<engine::GameObject> _brokenState;
    engine::Ref<engine::GameObject> _repairedState;
    engine::Ref<MapPath> _mapPath;
    engine::LayerMask _tileLayerMask;
    engine::LayerMask _poiLayerMask;
    engine::SpriteRef _interactionSprite;
    float _tileSize = 2.f;  // one map cell
    bool _isSelected = false;
    float _visionRadius = 0.f;
};

} // namespace game
