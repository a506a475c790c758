#pragma once
#include <functional>
#include <vector>

#include "data/camp/MiningType.h"
#include "data/items/IItem.h"

namespace engine {
class Transform;
}

namespace game {

// A camp resource as the character who mines it sees it: how the work goes, the resource's own
// look while it is worked, its end and the items that fly from it to the character.
class IMiningTarget {
public:
    virtual ~IMiningTarget() = default;

    virtual game::MiningType MiningType() const = 0;
    // Seconds of the collecting at the end of the mining work.
    virtual float CollectTime() const = 0;
    // Gets ready for the miner (an animal turns to face it), then calls back.
    virtual void PrepareForMining(engine::Transform& miner, std::function<void()> callback) = 0;
    // One stroke of the work.
    virtual void Interact() = 0;
    // Takes the resource out of the world.
    virtual void Remove() = 0;
    virtual void ShowCollectedResources(engine::Transform& collectPoint, const std::vector<ItemPtr>& takenItems) = 0;
    virtual void ActivateAnimator(bool on) = 0;
};

// A hunted animal: it stops, faces the hunter and fights back for as long as the hunt lasts.
class IHuntedAnimal {
public:
    virtual ~IHuntedAnimal() = default;

    virtual void OnHuntStarted(engine::Transform* hunter, float remainingTime) = 0;
    // The hunt is done: the animal goes to its own end.
    virtual void OnHunted() = 0;
    // A hunt that stopped early lets the animal be.
    virtual void OnHuntStopped() = 0;
};

} // namespace game
