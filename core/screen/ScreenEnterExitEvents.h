#pragma once
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
}

namespace game {

// Tells when its object comes onto the screen or leaves it, checked twice a second.
class ScreenEnterExitEvents : public engine::Component {
public:
    static constexpr double kFirstScan = 0.1;
    static constexpr double kScanPeriod = 0.5;

    engine::Event<> OnScreenEnter;
    engine::Event<> OnScreenExit;

    // Whether the object's position, seen through the camera, lies on the screen (depth aside).
    bool IsOnScreen() const;

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    void EventsScanner();

    engine::Ref<engine::Camera> camera;  // the main camera unless the scene sets one
    bool meInScreen = false;
};

} // namespace game
