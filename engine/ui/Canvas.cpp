/*
 * Finds the canvas that governs an object and fits a root overlay canvas so that its world space
 * equals screen pixels. Changing the mode or the scale, and activation, all end in UpdateRootRect,
 * which first takes the factor from an enabled CanvasScaler on the same object and then derives
 * the rect size and local scale from it. A nested canvas reports the factor of its root rather
 * than its own.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

Canvas* FindCanvasAbove(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        // An inactive object or a disabled canvas is passed over rather than ending the search, so
        // a canvas further up can still be found.
        if (!o->activeInHierarchy()) continue;
        if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
    }
    return nullptr;
}

void Canvas::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    UpdateRootRect();
}

float Canvas::scaleFactor() const {
    if (isRootCanvas()) return _scaleFactor;
    Canvas* root = rootCanvas();
    return root ? root->_scaleFactor : _scaleFactor;
}

void Canvas::SetScaleFactor(float value) {
    // UpdateRootRect divides by this value, so it must stay above zero. A NaN fails the comparison
    // and also becomes 1e-4.
    _scaleFactor = value > 1e-4f ? value : 1e-4f;
    UpdateRootRect();
}

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject().parent();
    return !p || !FindCanvasAbove(*p);
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (!p->activeInHierarchy()) continue;
        // Each match replaces the one before, so the topmost enabled canvas wins; with none above,
        // the result is this canvas itself.
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
    }
    return root;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

void Canvas::UpdateRootRect() {
    if (!hasGameObject() || _renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        _scaleFactor = scaler->ComputeScaleFactor(Screen::size());
    }
    const float s = _scaleFactor;
    Vector2 screen = Screen::size();
    // A 1600 x 1200 screen at factor 2 gives a rect of 800 x 600 units.
    Vector2 size(screen.x / s, screen.y / s);
    if (!(rt->anchorMin() == Vector2::zero()) || !(rt->anchorMax() == Vector2::zero())) {
        rt->SetAnchors(Vector2::zero(), Vector2::zero());
    }
    if (!(rt->pivot() == Vector2(0.5f, 0.5f))) rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    // The canvas ignores whatever plain transforms it hangs under: its world space is the screen.
    Vector3 worldScale(s, s, s);
    Transform* parentT = rt->parent();
    Vector3 parentScale = parentT ? parentT->lossyScale() : Vector3::one();
    // A parent axis scaled to almost zero cannot be undone, so the value is kept undivided instead
    // of becoming infinite. Otherwise factor 2 under a parent scale of 0.5 gives a local scale of
    // 4.
    auto div = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
    Vector3 local(div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z));
    if (!(rt->localScale() == local)) rt->SetLocalScale(local);
    Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.f);
    if (!(rt->position() == centre)) rt->SetPosition(centre);
    if (!(rt->rotation() == Quaternion::identity())) rt->SetRotation(Quaternion::identity());
}

void Canvas::ForceUpdateCanvases() {
    if (auto* ui = UISystem::Find()) ui->RunLayoutPass();
}

void Canvas::OnActivate() {
    // A canvas brings the UI into its engine: input dispatch and the layout pass.
    EventSystem::Get();
    UISystem::Get().MarkLayoutDirty();
    UpdateRootRect();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 1e-4f ? scaleFactor : 1e-4f;
    // Returning 1 here keeps zero sizes away from the divisions and logarithms below.
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    float wr = screen.x / referenceResolution.x, hr = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    // The smaller ratio keeps both axes of the canvas at least as large as the reference; Shrink
    // takes the larger one for the opposite result.
    case ScreenMatchMode::Expand: return std::min(wr, hr);
    case ScreenMatchMode::Shrink: return std::max(wr, hr);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float t = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 at t = 0.5
    // give 1, where a plain average would give 1.25.
    return std::pow(2.f, Mathf::LerpUnclamped(std::log2(wr), std::log2(hr), t));
}

void Canvas::Reflect(Fields& f) {
    f("renderMode", _renderMode);
    f("scaleFactor", _scaleFactor);
    f("sortingOrder", _sortingOrder);
    f("overrideSorting", _overrideSorting);
}

void CanvasScaler::Reflect(Fields& f) {
    f("uiScaleMode", uiScaleMode);
    f("scaleFactor", scaleFactor);
    f("referenceResolution", referenceResolution);
    f("screenMatchMode", screenMatchMode);
    f("matchWidthOrHeight", matchWidthOrHeight);
}

} // namespace engine
