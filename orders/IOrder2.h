#pragma once
#include <string>

#include "data/items/ItemEnums.h"

namespace game {

// A work order, as far as the design data's energy rule reads it; the order system gives the
// interface the rest of its members.
class IOrder2 {
public:
    virtual ~IOrder2() = default;

    // The tool the order needs; Nothing when it needs none.
    virtual EquipmentType RequiredEquipment() const = 0;
};

// Whoever carries out a work order: a camp character, or a stand-in for one while orders are
// replayed without a scene.
class IOrder2Actor {
public:
    virtual ~IOrder2Actor() = default;

    // The id of the actor's character profile.
    virtual const std::string& ActorId() const = 0;
    // The energy an order costs after the actor's own dividers.
    virtual float GetEnergyWithConsumptionFactor(float energy) = 0;
};

} // namespace game
