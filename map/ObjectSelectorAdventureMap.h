#pragma once
#include "core/ObjectSelectorBase.h"

namespace game {

class IAdventureMapPlayer;
class IMapPointOfInterest;
class IMapTile;

// The adventure map's object selector: a tap picks the van, a tile or a point of interest, or
// counts as a tap on the ground (where the van should go) or on the castle. A selected van stays
// marked while the player taps where it should go.
class ObjectSelectorAdventureMap : public ObjectSelectorBase {
public:
    // events
    engine::Event<IAdventureMapPlayer*> OnPlayerSelected;
    engine::Event<IMapTile*> OnTileSelected;
    engine::Event<IMapPointOfInterest*> OnPointOfInterestSelected;
    engine::Event<engine::Vector3> OnClickOnGround;  // the world point tapped
    engine::Event<> OnClickCastle;

protected:
    // The map's objects are tapped through its selector layers only: no cast for characters first.
    void PointerClickHandler(engine::Vector2 screenPos) override;
    void ProcessSelection(engine::GameObject& obj) override;
};

} // namespace game
