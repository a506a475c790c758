/*
 * Projects the target onto the screen each frame and, when it falls outside the margins, turns the
 * arrow towards it and clamps the arrow to the edge. Setup must come first: it supplies the
 * target, camera, ground mask and canvas that UpdatePointer works with, and without a target the
 * late update does nothing. The _isOffscreen flag remembers the last result, so visibility is
 * touched only when it changes.
 */
#include "core/worldui/ScreenPointer.h"

#include <algorithm>
#include <cmath>

#include "core/CommonHelper.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "engine/camera/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ScreenPointer::Inject() {
    // The pointer does not use the factory: a scene without one (a tool, a test) is no error.
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (root && root->container().IsBound<IGameFactory>()) _gameFactory = root->container().Resolve<IGameFactory>();
}

void ScreenPointer::Setup(engine::Ref<engine::Transform> target, engine::Ref<engine::Camera> camera) {
    Inject();
    _target = target;
    _camera = camera ? camera : engine::Ref<engine::Camera>(engine::Camera::main());
    _groundMask = engine::LayerMask::GetMask({Constants::GROUND_LAYER_NAME});
    if (_pointer) {
        _pointer->gameObject().SetActive(true);
        _parentRT = _pointer->parentRectTransform();
    }
    _canvas = engine::FindCanvasAbove(gameObject());
    if (_target) UpdatePointer(_target->position());
}

void ScreenPointer::OnLateUpdate() {
    if (_target) UpdatePointer(_target->position());
}

void ScreenPointer::UpdatePointer(engine::Vector3 worldPosition) {
    if (!_camera || !_pointer) return;
    const engine::Vector3 centre = CommonHelper::GetScreenCenterWorldPosition(_groundMask);
    engine::Vector3 point = worldPosition;
    const engine::Vector3 away = worldPosition - centre;
    if (away.magnitude() > kMaxTargetDistance) point = centre + away.normalized() * kMaxTargetDistance;
    const engine::Vector3 s = _camera->WorldToScreenPoint(point);

    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // With the default margins on a 1080 by 1920 screen, a target is off screen at x -10 or less,
    // x 1090 or more, y 0 or less, or y 1800 or more.
    const bool offscreen = s.x <= _paddingLeft - _hintHalfWidth || s.x >= w - _paddingRight + _hintHalfWidth ||
                           s.y <= _paddingBottom - _hintHeight || s.y >= h - _paddingTop;
    if (!offscreen) {
        if (_isOffscreen) {
            SetVisible(false);
            _isOffscreen = false;
        }
        return;
    }
    if (!_isOffscreen) {
        SetVisible(true);
        _isOffscreen = true;
    }
    // Angle 0 is to the right, the way the unturned arrow points, and a target straight above the
    // screen centre gives 90 degrees.
    const float radians = std::atan2(s.y - h / 2.f, s.x - w / 2.f);
    _pointer->SetLocalEulerAngles({0.f, 0.f, radians * engine::Mathf::Rad2Deg});
    float scale = _canvas ? _canvas->scaleFactor() : 1.f;
    // The scale turns UI units into pixels and is divided by below, so it must not be 0.
    if (scale <= 0.f) scale = 1.f;
    // How far the turned arrow reaches from its pivot on the screen, each way: the margins never
    // let any of it leave the screen, whatever the arrow's size and pivot.
    const engine::Rect local = _pointer->rect();
    const float c = std::cos(radians), sn = std::sin(radians);
    // Starting at the pivot keeps each reach from going negative, even when the whole arrow lies
    // to one side of it.
    engine::Vector2 lo{0.f, 0.f}, hi{0.f, 0.f};
    for (const engine::Vector2 corner : {local.min(), local.max(), engine::Vector2{local.xMin(), local.yMax()},
                                         engine::Vector2{local.xMax(), local.yMin()}}) {
        const engine::Vector2 turned{(corner.x * c - corner.y * sn) * scale, (corner.x * sn + corner.y * c) * scale};
        lo = engine::Vector2::Min(lo, turned);
        hi = engine::Vector2::Max(hi, turned);
    }
    // A 64 by 64 arrow with a central pivot, turned 45 degrees at scale 1, reaches about 45 pixels
    // each way, so the side margins grow from 10 to 45 while the bottom 80 and top 120 stay.
    const float left = std::max(_paddingLeft, -lo.x), right = std::max(_paddingRight, hi.x);
    const float bottom = std::max(_paddingBottom, -lo.y), top = std::max(_paddingTop, hi.y);
    // On a screen too narrow for both margins the upper limit is raised to the lower one, as
    // std::clamp needs them in order.
    const float x = std::clamp(s.x, left, std::max(left, w - right));
    const float y = std::clamp(s.y, bottom, std::max(bottom, h - top));
    _pointer->SetAnchoredPosition(engine::Vector2{x, y} / scale);
}

void ScreenPointer::SetVisible(bool visible) {
    if (!_canvasGroup) return;
    // Hidden by alpha rather than by deactivating, so OnLateUpdate goes on and can show the arrow
    // again.
    _canvasGroup->SetAlpha(visible ? 1.f : 0.f);
    _canvasGroup->interactable = visible;
    _canvasGroup->blocksRaycasts = false;  // an invisible pointer never swallows a tap meant for the world
}

void ScreenPointer::OnClick() { OnClicked.Invoke(this); }

void ScreenPointer::Reflect(engine::Fields& f) {
    f("_pointer", _pointer);
    f("_canvasGroup", _canvasGroup);
    f("_paddingLeft", _paddingLeft);
    f("_paddingRight", _paddingRight);
    f("_paddingTop", _paddingTop);
    f("_paddingBottom", _paddingBottom);
    f("_hintHalfWidth", _hintHalfWidth);
    f("_hintHeight", _hintHeight);
    f.Method("OnClick", &ScreenPointer::OnClick);
}

} // namespace game
