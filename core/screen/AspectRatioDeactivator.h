#pragma once
#include "engine/scene/Component.h"

namespace game {

// Hides an object that only suits one screen shape: with disableIfIPad it goes on a 4:3
// landscape screen, without it on every other screen. Decided once, when it starts.
class AspectRatioDeactivator : public engine::Component {
public:
    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    bool disableIfIPad = false;
};

} // namespace game
