#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

// The marker over the world object a running order works on. Its anchor is an empty object the
// factory makes under that target; the marker takes the anchor with it when it goes, so a target
// keeps no leftovers of the orders it has seen.
class OrderTargetIcon : public engine::Component {
public:
    void Setup(engine::Transform* target);
    engine::Transform* Target() const { return target.Get(); }

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Transform> target;
};

} // namespace game
