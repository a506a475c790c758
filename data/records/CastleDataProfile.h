#pragma once
#include <vector>

#include "data/items/DesignItems.h"

namespace game {

// One repair phase of the castle: the resources it needs, each a profile and an amount.
struct CastleRepairPhase {
    DesignItems NeedResources;
};

// The castle's repair phases, in repair order.
struct CastleDataProfile {
    std::vector<CastleRepairPhase> RepairPhases;
};

} // namespace game
