#pragma once
#include <string>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace game {

// Tells a target apart a short tap from a long press on its object: it calls `targetFunc` by name
// on `targetObj` with false for a release within 0.2 s, and with true once the press has been held
// `longTimeSec` (while the finger is still down). A release in between sends nothing.
class ShortLongTapsSender : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler {
public:
    static constexpr double kShortTapSec = 0.2;

    // taps
    void WaitForLongTap();
    void SendEvent(bool longTap);

    // pointer handlers
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // engine
    void Reflect(engine::Fields& f) override {
        f("longTimeSec", longTimeSec);
        f("targetObj", targetObj);
        f("targetFunc", targetFunc);
        f.Method("WaitForLongTap", &ShortLongTapsSender::WaitForLongTap);
        f.Method("SendEvent", &ShortLongTapsSender::SendEvent);
    }

    float longTimeSec = 0.4f;
    engine::Ref<engine::GameObject> targetObj;
    std::string targetFunc;
    double timer = 0.0;  // game time of the last press
};

} // namespace game
