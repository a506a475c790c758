/*
 * Paints the two arrow sprites pixel by pixel and runs the hint pointer. Activation finds the
 * camera controller and subscribes UpdatePointer to every frame, which moves the arrow's pivot
 * with the zoom. The subscription captures this pointer, so it has to be disposed when the pointer
 * is destroyed.
 */
#include "core/worldui/HintPointer.h"

#include <cstdint>

#include "core/IHintable.h"
#include "core/camera/CameraController2.h"
#include "engine/reflect/Fields.h"
#include "engine/render/PaintedSprites.h"
#include "engine/rx/Observable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

constexpr int kArrowSize = 64;
constexpr int kArrowRim = 3;

// The arrow's outline, pointing down in a square of kArrowSize (row 0 at the top): a shaft over
// a wide head whose tip touches the bottom.
bool InsideDownArrow(int x, int y) {
    constexpr float mid = kArrowSize / 2.f;
    constexpr int headTop = 30, tip = kArrowSize - 3;
    // Measured from the pixel's middle, so the shape is symmetric: columns 31 and 32 give -0.5 and
    // 0.5.
    const float cx = static_cast<float>(x) + 0.5f - mid;
    // Rows 30 and 31 also lie in the head's range but take the shaft's width, as this test comes
    // first. Row 32 reaches 28 * 29 / 31, about 26 pixels, each way, and row 61 reaches 0.
    if (y >= 3 && y < headTop + 2) return cx >= -10.f && cx <= 10.f;
    if (y >= headTop && y <= tip) {
        const float halfWidth = 28.f * static_cast<float>(tip - y) / static_cast<float>(tip - headTop);
        return cx >= -halfWidth && cx <= halfWidth;
    }
    return false;
}

engine::Texture PaintArrow(bool pointingRight) {
    auto inside = [pointingRight](int x, int y) {
        if (x < 0 || y < 0 || x >= kArrowSize || y >= kArrowSize) return false;
        // Swapping the coordinates mirrors the arrow across the diagonal, which turns down into
        // right.
        return pointingRight ? InsideDownArrow(y, x) : InsideDownArrow(x, y);
    };
    engine::Texture t;
    t.width = t.height = kArrowSize;
    t.rgba.assign(static_cast<size_t>(kArrowSize * kArrowSize * 4), 0);
    for (int y = 0; y < kArrowSize; ++y) {
        for (int x = 0; x < kArrowSize; ++x) {
            if (!inside(x, y)) continue;
            // The rim: any pixel within kArrowRim of the outside.
            bool rim = false;
            for (int dy = -kArrowRim; dy <= kArrowRim && !rim; ++dy) {
                for (int dx = -kArrowRim; dx <= kArrowRim && !rim; ++dx) {
                    // The distance is round, not square: an offset of (2, 2) gives 8 and counts,
                    // (3, 1) gives 10 and does not.
                    rim = dx * dx + dy * dy <= kArrowRim * kArrowRim && !inside(x + dx, y + dy);
                }
            }
            uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * kArrowSize + static_cast<size_t>(x)) * 4;
            const uint8_t shade = rim ? 70 : 255;
            p[0] = p[1] = p[2] = shade;
            p[3] = 255;
        }
    }
    return t;
}

} // namespace

void HintPointer::RegisterArrowSprites() {
    if (!engine::PaintedSprites::IsRegistered(kArrowSprite)) {
        engine::PaintedSprites::Register(kArrowSprite, [] { return PaintArrow(false); });
    }
    if (!engine::PaintedSprites::IsRegistered(kScreenArrowSprite)) {
        engine::PaintedSprites::Register(kScreenArrowSprite, [] { return PaintArrow(true); });
    }
}

void HintPointer::Reflect(engine::Fields& f) { f("pointerArrow", pointerArrow).Required(); }

IHintable* HintPointer::Hintable() const { return _hintable.Get(); }

void HintPointer::SetHintable(IHintable* hintable) { _hintable = engine::Ref<IHintable>(hintable); }

void HintPointer::OnActivate() {
    // A template that hides its arrow wants a still pointer.
    if (!pointerArrow || !pointerArrow->gameObject().activeSelf()) return;
    // Activation can come again, so the earlier subscription ends before a new one begins.
    dispUpdate.Dispose();
    cameraController = scene().FindFirst<CameraController2>();
    dispUpdate = engine::Observable::EveryUpdate().Subscribe([this](int64_t) { UpdatePointer(); });
}

void HintPointer::UpdatePointer() {
    if (!pointerArrow || !cameraController) return;
    const engine::Vector2 pivot = pointerArrow->pivot();
    // Only y moves: a normalised zoom of 0.5 gives 0.15.
    pointerArrow->SetPivot({pivot.x, cameraController->CurrentZoomNormalized() * 0.3f});
}

void HintPointer::Close() {
    // Raised first, while listeners can still use the pointer and its object.
    OnClosed.Invoke(this);
    scene().Destroy(gameObject());
}

void HintPointer::OnDestroyed() { dispUpdate.Dispose(); }

} // namespace game
