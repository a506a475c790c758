#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

// A building of the rival's camp as the raid shows it: which building it copies and where a foe
// stands to work at it. The copy has no game logic of its own.
class PvPCampBuilding : public engine::Component {
public:
    const std::string& ProfileId() const { return _profileId; }
    engine::Transform* CraftPoint() const { return _craftPoint.Get(); }
    void Set(std::string profileId, engine::Transform* craftPoint) {
        _profileId = std::move(profileId);
        _craftPoint = craftPoint;
    }
    void Reflect(engine::Fields& f) override;

private:
    std::string _profileId;
    engine::Ref<engine::Transform> _craftPoint;
};

// A tree, stone or bush of the rival's camp: the raid clears it from where units stand.
class PvPCampResource : public engine::Component {};

// Copies part of the player's camp as scenery: its transforms, what it draws and what blocks
// taps. Every other component is left out before the copy first wakes, so nothing of it reaches
// the profile, the message bus or the camp's own objects (the camp's buildings, resources and
// tile records stay as they are whatever the raid does to its copy). `mark` sees each original
// object with its copy, to leave markers on the copy.
engine::GameObject* CopyCampScenery(const engine::GameObject& original, engine::Transform& parent,
                                    const std::function<void(const engine::GameObject&, engine::GameObject&)>& mark = {});

} // namespace game
