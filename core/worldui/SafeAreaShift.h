#pragma once
#include "engine/scene/Component.h"

namespace game {

// Makes a top panel tall enough to reach under a notch: when created, its height becomes the
// extra height plus the unsafe strip at the top of the screen; its width is kept.
class SafeAreaShift : public engine::Component {
public:
    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    float _topShiftY = 80.f;  // extra height in UI units above the safe area
};

} // namespace game
