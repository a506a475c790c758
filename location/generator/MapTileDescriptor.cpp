#include "location/generator/MapTileDescriptor.h"

#include "core/GameContextRoot.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/ResourceView.h"

namespace game {

namespace {
constexpr const char* kCompletionParameter = "map-tile-desc";
}

void MapTileDescriptor::Setup(engine::Vector2Int tilePos, int index) {
    _tilePos = tilePos;
    _index = index;
    if (ResourceView* resource = GetComponent<ResourceView>()) {
        // The tile's progress remembers a taken object; the removed-resource list must never
        // match it (or a later generation's object) by a scene path that depends on the order
        // of generation.
        resource->SetId(ResourceIdFor(tilePos, index));
        resource->AddActionParameter(kCompletionParameter, CompletionValue());
    }
}

std::string MapTileDescriptor::CompletionValue() const {
    return std::to_string(_tilePos.x) + "," + std::to_string(_tilePos.y) + "," + std::to_string(_index) + ",0";
}

std::string MapTileDescriptor::ResourceIdFor(engine::Vector2Int tilePos, int index) {
    return "map-tile-" + std::to_string(tilePos.x) + "-" + std::to_string(tilePos.y) + "-" + std::to_string(index);
}

void MapTileDescriptor::OnStart() {
    if (!_servicesGiven) {
        if (GameContextRoot* root = scene().FindFirst<GameContextRoot>(true)) {
            const engine::Container& services = root->container();
            if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
        }
    }
    if (GetComponent<ResourceView>()) CallRepeating("WatchOrders", kWatchPeriod, kWatchPeriod, [this] { WatchOrders(); });
}

void MapTileDescriptor::WatchOrders() {
    // The first order on the object makes the tile's layout the player's: from now on a visit
    // shows what is left of it instead of a fresh count.
    if (_marked) return;
    ResourceView* resource = GetComponent<ResourceView>();
    if (!resource || !resource->ImOrderTarget()) return;
    _marked = true;
    CancelCalls("WatchOrders");
    if (_playerLogic) _playerLogic->SetUsingMapTile(_tilePos);
}

} // namespace game
