#pragma once
#include "engine/scene/Component.h"

namespace game {

// Fits a UI panel's anchors to the screen's safe area (the part no notch or rounded corner
// covers). It first fits 3 s after it is created, then every 10 s, so a rotated or resized
// screen is followed; until then the panel keeps its template anchors.
class SafeAreaFitter : public engine::Component {
public:
    static constexpr double kFirstUpdateDelay = 3.0;
    static constexpr double kUpdatePeriod = 10.0;

    void UpdateRect();

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    bool activated = true;
};

} // namespace game
