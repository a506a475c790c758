#pragma once
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

namespace game {

// Flips the UI image on its object through a list of pictures at a fixed rate, for ever.
class Sprite2DSimpleAnimator : public engine::Component {
public:
    // The next picture (back to the first after the last), at its native size.
    void IncFrame();
    int FrameCounter() const { return frameCounter; }

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

    // Pictures by resource path: a texture resource shows whole, at 100 pixels a unit.
    std::vector<engine::SpriteRef> frames;
    float fps = 0.f;

private:
    engine::Ref<engine::Image> myImage;
    int frameCounter = -1;
};

} // namespace game
