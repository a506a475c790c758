#pragma once
#include <string>

#include "engine/math/Vector.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace game {

// Turns a quick flick on its object into a swipe: a press released within `limitTimeSwap` that
// moved more than a tenth of the screen width sends, 0.05 s later, the move in screen widths to
// `targetFunc` on `targetObj` (called by name with a 2-vector).
class SwipeSender : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerClickHandler {
public:
    static constexpr float kMinSwipeLength = 0.1f;  // in screen widths; exactly this is no swipe
    static constexpr double kSendDelaySec = 0.05;

    // swipes
    void SendEvent();

    // pointer handlers (clicks are taken and ignored)
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // engine
    void Reflect(engine::Fields& f) override {
        f("limitTimeSwap", limitTimeSwap);
        f("targetObj", targetObj);
        f("targetFunc", targetFunc);
        f.Method("SendEvent", &SwipeSender::SendEvent);
    }

    float limitTimeSwap = 0.4f;
    engine::Ref<engine::GameObject> targetObj;
    std::string targetFunc;
    double timer = 0.0;          // game time of the last press
    engine::Vector2 deltaStart;  // where the last press began, in pixels
    engine::Vector2 delta;       // the last swipe, in screen widths
};

} // namespace game
