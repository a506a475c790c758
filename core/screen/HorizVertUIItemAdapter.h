#pragma once
#include "core/screen/UIRectParameters.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"

namespace game {

// Lays a UI element out for the other screen orientation: in its default orientation it keeps
// the values it had when first laid out, otherwise it takes changeResParameters (a little smaller
// on very wide screens). Only the values whose switch is on are written. It follows every
// screen-size change on the message bus.
class HorizVertUIItemAdapter : public engine::Component {
public:
    void ResetupNow(int width, int height);

    // engine
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    bool defaultIsVertical = true;
    float verticalIsLessAspectRatio = 1.f;
    UIRectParameters changeResParameters;
    bool anchorMinActive = false;
    bool anchorMaxActive = false;
    bool localScaleActive = false;
    bool sizeDeltaActive = false;
    bool pivotActive = false;
    bool anchorPosActive = false;
    bool showObjectActive = false;
    float horizontalIfGreaterAspectRatio = 1.8f;
    float horizontalIfGreaterAdditionalLocalScale = 0.85f;
    engine::Disposable _subscription;
    UIRectParameters defaultParameters;  // taken from the element at the first layout
};

} // namespace game
