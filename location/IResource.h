#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "location/MiningType.h"
#include "location/ResourceMiningInfo.h"

namespace game {

class ActionParameters;

// A camp object a character can work for items (a tree, a bush, a rock, an animal): what the
// mining orders and the character's collect state read of it.
class IResource {
public:
    virtual ~IResource() = default;

    // The stable id under which the profile remembers the resource once it is taken.
    virtual const std::string& Id() const = 0;
    virtual game::MiningType MiningType() const = 0;
    // Seconds of the collecting at the end of the mining work.
    virtual float CollectTime() const = 0;
    // A fresh copy of the ways to work it; empty when it needs no tool.
    virtual std::vector<ResourceMiningInfo> MiningInfos() const = 0;
    // What the finished order changes in the profile; the same set as IEntityActionParameters'.
    virtual ActionParameters* GetActionParameters() = 0;
    virtual const engine::SpriteRef& OrderIconSprite() const = 0;
};

} // namespace game
