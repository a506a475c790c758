#pragma once

namespace engine {
class Transform;
}

namespace game {

// What a resource asks of the player's order list: whether a current mining order works it.
class IMiningOrderTargets {
public:
    virtual ~IMiningOrderTargets() = default;

    virtual bool IsMiningOrderTarget(const engine::Transform& target) const = 0;
};

} // namespace game
