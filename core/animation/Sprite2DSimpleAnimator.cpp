/*
 * Steps a UI image through its frames with a repeating call.
 */
#include "core/animation/Sprite2DSimpleAnimator.h"

#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

void Sprite2DSimpleAnimator::OnStart() {
    if (frames.empty()) return;
    myImage = GetComponent<engine::Image>();
    IncFrame();
    // Tested after the first step, so picture 0 shows whatever the rate, and before the division
    // below.
    if (fps <= 0.f) {
        engine::Log::Error("Sprite animator " + GetName() + " needs a rate above 0 frames a second");
        return;
    }
    // At 4 frames a second this is 0.25 s.
    const double period = 1.0 / fps;
    CallRepeating("IncFrame", period, period, [this] { IncFrame(); });
}

void Sprite2DSimpleAnimator::IncFrame() {
    if (frames.empty()) return;
    // From -1 the first step gives 0; with 3 frames the counter then runs 1, 2, 0.
    frameCounter = (frameCounter + 1) % static_cast<int>(frames.size());
    engine::Image* image = myImage.Get();
    if (!image) return;
    image->SetSprite(frames[static_cast<size_t>(frameCounter)].path);
    image->SetNativeSize();
}

void Sprite2DSimpleAnimator::Reflect(engine::Fields& f) {
    f("frames", frames);
    f("fps", fps);
}

} // namespace game
