#pragma once
#include <string>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

class IPlayerLogic;

// Ties a big object of the generated location to its map tile and its place in the tile's
// progress values: the object's resource gets a stable id of its own and the completion
// parameter that marks the object taken, and the first order on it marks the tile used.
// Destroying the object (a new generation, leaving the scene) takes nothing from the tile.
class MapTileDescriptor : public engine::Component {
public:
    static constexpr double kWatchPeriod = 0.5;

    void Setup(engine::Vector2Int tilePos, int index);
    engine::Vector2Int TilePos() const { return _tilePos; }
    int Index() const { return _index; }
    // "x,y,index,0": the completion parameter's value.
    std::string CompletionValue() const;
    // The resource id of the object: the same for the same tile and index on every generation.
    static std::string ResourceIdFor(engine::Vector2Int tilePos, int index);

    // services; tests hand their own
    void SetPlayerLogic(IPlayerLogic* playerLogic) { _playerLogic = playerLogic; _servicesGiven = true; }

    // engine
    void OnStart() override;

private:
    void WatchOrders();

    engine::Vector2Int _tilePos;
    int _index = -1;
    bool _marked = false;
    bool _servicesGiven = false;
    IPlayerLogic* _playerLogic = nullptr;
};

} // namespace game
