#pragma once
#include <string>
#include <vector>

#include "core/IHintable.h"
#include "core/ISelectable.h"
#include "data/records/IMapTile.h"
#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class DynamicObstacle;
} // namespace engine

namespace game {

class MapPointOfInterest;

// How a tile's road runs; authoring data the game keeps but does not read.
enum class RoadType { NoRoad = 0, TypeI = 1, TypeL = 2, TypeX = 3 };

// One tile of the map's ground: what the camp generated on it is rich in, how hard it is, the
// point that stands on it, and whether the van may cross it. A tile is solid until it is opened;
// opening it opens the chain of tiles after it up to the next tile whose point is not visited.
class MapTile : public engine::Component, public IMapTile, public ISelectable, public IHintable {
public:
    // the tile's record key and kind
    engine::Vector2Int MyIntPos() const override;
    LocationResourceType LocResType() const override { return _locationResourceType; }
    LocationResourceType LocationResType() const { return _locationResourceType; }
    TileTier Tier() const override { return _tier; }
    int CustomLocationIndex() const override { return _customLocationIndex; }
    RoadType TileRoadType() const { return _roadType; }
    int RoadConfig() const { return _roadConfig; }
    const std::string& Id() const { return _id; }
    const std::vector<engine::Ref<MapTile>>& NextTiles() const { return _nextTiles; }
    void SetNextTiles(std::vector<engine::Ref<MapTile>> tiles) { _nextTiles = std::move(tiles); }
    void SetCustomLocationIndex(int index) { _customLocationIndex = index; }

    // the point on the tile
    MapPointOfInterest* PointOfInterest() const { return _pointOfInterest.Get(); }
    bool HasNonVisitedPoi() const;
    // Finds the point standing within 0.02 of the tile, among the scene's points.
    void SetupPOI();
    // SetupPOI, and opening when the point is visited.
    void Setup();
    void OnPoiVisited(MapPointOfInterest* poi);

    // passing
    // The van may cross: the collider turns into a trigger and the path obstacle goes; unless
    // the tile's own point waits, the next tiles open too.
    void SetPassable();
    bool IsPassable() const { return _passable; }
    void UpdateTier(TileTier tier) { _tier = tier; }

    // ISelectable
    const engine::SpriteRef& InteractionSprite() const override { return _interactionSprite; }
    void Select() override;
    void Deselect() override;

    // IHintable
    engine::Transform* PointerPoint() override { return &transform(); }
    bool ShowInteractionHint() const override { return _showInteractionHint; }
    void SetShowInteractionHint(bool value) override { _showInteractionHint = value; }
    void SetHintPointer(HintPointer* pointer) override;
    void RemoveHintPointer() override;

    // Every tile of a destroyed map forgets the scene's points, so the next map searches afresh.
    static void ClearPointsCache();

    void OnCreate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    LocationResourceType _locationResourceType = LocationResourceType::Neutral;
    TileTier _tier = TileTier::Tier1;
    RoadType _roadType = RoadType::NoRoad;
    int _roadConfig = 0;
    int _customLocationIndex = -1;
    std::vector<engine::Ref<MapTile>> _nextTiles;
    engine::SpriteRef _interactionSprite;

    engine::Ref<MapPointOfInterest> _pointOfInterest;
    engine::Collider* _collider = nullptr;
    std::string _id;
    bool _passable = false;
    bool _subscribed = false;
    bool _showInteractionHint = false;
    HintPointer* _hintPointer = nullptr;
};

} // namespace game

template <>
struct engine::EnumNames<game::RoadType> {
    using E = game::RoadType;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::NoRoad, "NoRoad"}, {E::TypeI, "TypeI"}, {E::TypeL, "TypeL"}, {E::TypeX, "TypeX"}};
};
