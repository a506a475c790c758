#pragma once
#include "engine/scene/Component.h"

namespace game {

// Shrinks its button a little when it is clicked and lets it spring back.
class ButtonPressScaleAnimation : public engine::Component {
public:
    void PressAni();
    void UnpressAni();

    // engine
    void OnStart() override;
    void OnActivate() override;
    void Reflect(engine::Fields& f) override;

    bool returnToBackSize = true;           // spring back by itself after a click
    bool returnToBackSizeIfEnabled = true;  // full size again whenever it is shown
};

} // namespace game
