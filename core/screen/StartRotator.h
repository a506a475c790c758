#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// Turns its object steadily about its own axes (degrees per second on each).
class StartRotator : public engine::Component {
public:
    // engine
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Vector3 rotateValues;
};

} // namespace game
