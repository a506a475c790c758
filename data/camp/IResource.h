#pragma once
#include <string>
#include <vector>

#include "data/camp/MiningType.h"
#include "data/camp/ResourceMiningInfo.h"
#include "engine/assets/AssetRef.h"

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

// One of the camp scene's own resources (a tree, a bush, a rock; not an animal), as the profile
// takes out for good those its saved list names as taken.
class ISceneResource {
public:
    virtual ~ISceneResource() = default;

    // The stable id under which the profile remembers it.
    virtual const std::string& Id() const = 0;
    // A renewable resource grows back and is never taken out.
    virtual bool IsRenewable() const = 0;
    // On its way out of the world already: no order may take it.
    virtual bool IsRemoving() const = 0;
};

} // namespace game
