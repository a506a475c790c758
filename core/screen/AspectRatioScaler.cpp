/*
 * Computes the screen's width-to-height ratio at start and scales its element by the factor of
 * each limit crossed.
 */
#include "core/screen/AspectRatioScaler.h"

#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

void AspectRatioScaler::OnStart() {
    if (engine::Screen::height() <= 0) return;
    // The casts keep the fraction: 1920 / 1080 gives about 1.78, where integer division would give
    // 1.
    const float r = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    engine::Transform& t = transform();
    if (r < lessAspectRatio && multiplyScale != 0.f) t.SetLocalScale(t.localScale() * multiplyScale);
    if (r > greaterAspectRatio && multiplyScaleGreater != 0.f) t.SetLocalScale(t.localScale() * multiplyScaleGreater);
}

void AspectRatioScaler::Reflect(engine::Fields& f) {
    f("lessAspectRatio", lessAspectRatio);
    f("multiplyScale", multiplyScale);
    f("greaterAspectRatio", greaterAspectRatio);
    f("multiplyScaleGreater", multiplyScaleGreater);
}

} // namespace game
