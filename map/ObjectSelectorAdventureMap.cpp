/*
 * Turns a tap on the adventure map into a selection, an event or both. PointerClickHandler looks
 * for an object under the finger and passes the hit to ProcessHit; ProcessSelection sorts the
 * object by the interfaces it carries. The first match in its chain wins, so the order of the
 * tests is the priority.
 */
#include "map/ObjectSelectorAdventureMap.h"

#include "core/ISelectable.h"
#include "data/records/IMapTile.h"
#include "engine/scene/GameObject.h"
#include "map/IMapSelectables.h"

namespace game {

void ObjectSelectorAdventureMap::PointerClickHandler(engine::Vector2 screenPos) {
    engine::RaycastHit hit;
    // The thin ray goes first, so an exact tap beats a near miss; only then does a sphere, sized
    // by the zoom, try.
    if (CastFromScreen(screenPos, _selectorLayerMask, 0.f, hit) ||
        CastFromScreen(screenPos, _selectorLayerMask, CurrentZoomNormalized() * _sphereCastRadius, hit)) {
        ProcessHit(hit);
    }
}

void ObjectSelectorAdventureMap::ProcessSelection(engine::GameObject& obj) {
    // The van stays selected while the player picks where it should go.
    if (!dynamic_cast<IAdventureMapPlayer*>(SelectedObject())) DeselectCurrentSelection();

    if (auto* player = obj.GetComponentInParent<IAdventureMapPlayer>()) {
        OnPlayerSelected.Invoke(player);
        SelectObject(dynamic_cast<ISelectable*>(player));
    } else if (auto* tile = obj.GetComponentInParent<IMapTile>()) {
        OnTileSelected.Invoke(tile);
        SelectObject(dynamic_cast<ISelectable*>(tile));
    } else if (auto* point = obj.GetComponent<IMapPointOfInterest>()) {
        OnPointOfInterestSelected.Invoke(point);
        SelectObject(dynamic_cast<ISelectable*>(point));
    } else if (auto* trigger = obj.GetComponent<IMapPoiTrigger>()) {
        OnClickOnGround.Invoke(HitPoint());
        SelectObject(dynamic_cast<ISelectable*>(trigger));
    } else if (obj.GetComponent<IAdventureMapCastle>()) {
        // Castle and bare ground raise an event but select nothing.
        OnClickCastle.Invoke();
    } else {
        OnClickOnGround.Invoke(HitPoint());
    }
}

} // namespace game
