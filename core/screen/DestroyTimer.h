#pragma once
#include "engine/scene/Component.h"

namespace game {

// Removes its object destroyAfter seconds after it starts (effects, short-lived labels).
class DestroyTimer : public engine::Component {
public:
    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    float destroyAfter = 1.f;
};

} // namespace game
