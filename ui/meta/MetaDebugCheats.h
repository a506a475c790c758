#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class IGameData;
class IPlayerData;
class IPlayerLogic;

// A hook for debug tools on the meta screens: it takes the player and design-data services
// and, for now, does nothing with them.
class MetaDebugCheats : public engine::Component {
public:
    void Inject();

    // engine
    void OnStart() override;

private:
    engine::Ref<IPlayerLogic> playerLogic;
    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
};

} // namespace game
