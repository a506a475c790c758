#pragma once
#include "core/GameContextRoot.h"

namespace game {

// The composition root of the shipped game, registered under the name "GameContextRoot": it binds
// each service interface, whichever folder declares it, to the component on the scene object of
// its name, in a fixed order.
class GameCompositionRoot : public GameContextRoot {
protected:
    bool BindServices(engine::Container& container) override;
};

} // namespace game
