#pragma once
#include <string>
#include <vector>

#include "data/saves/ServerPlayerOrder2.h"

namespace engine {
class Transform;
}

namespace game {

// What a crafting order needs of the building it crafts at: its id (to find it again after a
// load), where it stands, and where the character works.
class ICraftBuildingView {
public:
    virtual ~ICraftBuildingView() = default;
    virtual const std::string& BuildingViewId() const = 0;
    virtual engine::Transform* BuildingTransform() const = 0;
    virtual engine::Transform* CraftPoint() const = 0;
};

class ActionParameters;

// What a mining order needs of the camp resource it works on: its id (kept in the profile once
// it is taken), where it stands, its mining rules in their record form (tried in order), how
// long collecting takes, and its own completion effects.
class IResourceView {
public:
    virtual ~IResourceView() = default;
    virtual const std::string& ResourceId() const = 0;
    virtual engine::Transform* ResourceTransform() const = 0;
    virtual std::vector<ServerMiningInfo> MiningInfos() const = 0;
    virtual float CollectTime() const = 0;
    // Null when it has none.
    virtual ActionParameters* ResourceActionParameters() = 0;
    // Takes the resource out of the world (an order finished at once before it was mined).
    virtual void RemoveResource() = 0;
};

} // namespace game
