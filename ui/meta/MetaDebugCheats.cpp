/*
 * Resolves the player logic, design data and player data services when the component starts, and
 * keeps references to them without further behaviour.
 */
#include "ui/meta/MetaDebugCheats.h"

#include "core/GameContextRoot.h"
#include "data/items/IGameData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"

namespace game {

void MetaDebugCheats::OnStart() { Inject(); }

void MetaDebugCheats::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    playerLogic = services.Resolve<IPlayerLogic>();
    _gameData = services.Resolve<IGameData>();
    _playerData = services.Resolve<IPlayerData>();
}

} // namespace game
