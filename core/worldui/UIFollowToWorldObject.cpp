#include "core/worldui/UIFollowToWorldObject.h"

#include <cstdint>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

// How far the ground lies in front of a camera, worked out once a frame for all the elements
// that follow objects under it (a camp shows a bubble over every character, and all of them
// cast the same ray). A new frame, another camera or a camera moved or turned since casts anew;
// a collider moved by a late update in the same frame is seen from the next frame on, as an
// element placed before that move would see it anyway.
struct FollowerGroundProbe {
    uint64_t frame = 0;
    uint64_t cameraId = 0;  // instance ids are never reused, so a new engine's camera casts anew
    engine::Vector3 position;
    engine::Vector3 forward;
    float distance = 0.f;
    bool valid = false;

    float DistanceFrom(const engine::Camera& cam) {
        const engine::Transform& t = cam.transform();
        const engine::Vector3 from = t.position();
        const engine::Vector3 dir = t.forward();
        const uint64_t now = engine::Time::frameCount();
        const bool same = valid && frame == now && cameraId == cam.GetInstanceID() && position.x == from.x &&
                          position.y == from.y && position.z == from.z && forward.x == dir.x &&
                          forward.y == dir.y && forward.z == dir.z;
        if (!same) {
            engine::RaycastHit hit;
            distance = engine::Physics::Raycast(engine::Ray(from, dir), hit) ? hit.distance : 0.f;
            frame = now;
            cameraId = cam.GetInstanceID();
            position = from;
            forward = dir;
            valid = true;
        }
        return distance;
    }
};

FollowerGroundProbe& TheFollowerGroundProbe() {
    static FollowerGroundProbe probe;
    return probe;
}

} // namespace

void UIFollowToWorldObject::Setup(engine::Ref<engine::Camera> wCam_, engine::Ref<engine::Camera> uiCam_,
                                  engine::Ref<engine::Transform> trObj_, engine::Vector2 offset_) {
    wCam = wCam_;
    uiCam = uiCam_;
    trObj = trObj_;
    offset = offset_;
    myRT = dynamic_cast<engine::RectTransform*>(&transform());
    parentRT = dynamic_cast<engine::RectTransform*>(transform().parent());
    _following = true;
    Place();
}

void UIFollowToWorldObject::OnLateUpdate() {
    // An element that was never given anything to follow waits for its Setup.
    if (!_following) {
        if (!trObj || !wCam) return;
        myRT = dynamic_cast<engine::RectTransform*>(&transform());
        parentRT = dynamic_cast<engine::RectTransform*>(transform().parent());
        _following = true;
    }
    Place();
}

bool UIFollowToWorldObject::Place() {
    if (!trObj || !wCam) {
        scene().Destroy(gameObject());
        _following = false;
        return false;
    }
    engine::Camera& cam = *wCam;
    const float d = TheFollowerGroundProbe().DistanceFrom(cam);

    engine::Vector3 screen = cam.WorldToScreenPoint(trObj->position());
    engine::Vector2 local{screen.x, screen.y};
    if (parentRT) {
        engine::Vector2 inParent;
        if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRT, local, uiCam.Get(), inParent)) {
            local = inParent;
        }
    }
    if (myRT) myRT->SetAnchoredPosition({local.x + offset.x, local.y + offset.y - d / kDistancePerUnitDrop});
    if (_keepInside) PushInside();
    return true;
}

void UIFollowToWorldObject::SetKeepInside(bool keep) {
    _keepInside = keep;
    if (_following && keep) Place();
}

void UIFollowToWorldObject::PushInside() {
    engine::RectTransform* mine = myRT.Get();
    engine::RectTransform* parent = parentRT.Get();
    if (!mine || !parent) return;
    // The bounds of what the element shows, in the parent's space, as this frame lays it out.
    bool any = false;
    engine::Vector2 min, max;
    std::vector<engine::Graphic*> graphics;
    gameObject().GetComponentsInChildren(graphics);
    // Inverted once for all corners (a bubble has a dozen graphics, and every follower runs
    // each frame).
    const engine::Matrix4x4 toParent = parent->worldToLocalMatrix();
    for (engine::Graphic* graphic : graphics) {
        if (!graphic->enabled()) continue;
        auto* rect = dynamic_cast<engine::RectTransform*>(&graphic->transform());
        if (!rect) continue;
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        for (const engine::Vector3& corner : corners) {
            const engine::Vector3 p = toParent.MultiplyPoint3x4(corner);
            const engine::Vector2 q{p.x, p.y};
            min = any ? engine::Vector2::Min(min, q) : q;
            max = any ? engine::Vector2::Max(max, q) : q;
            any = true;
        }
    }
    if (!any) return;
    const engine::Rect area = parent->rect();
    // Too wide or too tall for the screen: its top left stays in, where its name and first
    // button are.
    auto shift = [](float lo, float hi, float areaLo, float areaHi, bool keepLow) {
        if (hi - lo > areaHi - areaLo) return keepLow ? areaLo - lo : areaHi - hi;
        if (lo < areaLo) return areaLo - lo;
        if (hi > areaHi) return areaHi - hi;
        return 0.f;
    };
    const engine::Vector2 by{shift(min.x, max.x, area.xMin(), area.xMax(), true),
                             shift(min.y, max.y, area.yMin(), area.yMax(), false)};
    if (by.x != 0.f || by.y != 0.f) mine->SetAnchoredPosition(mine->anchoredPosition() + by);
}

void UIFollowToWorldObject::Reflect(engine::Fields& f) {
    f("wCam", wCam);
    f("uiCam", uiCam);
    f("trObj", trObj);
    f("offset", offset);
    f("parentRT", parentRT);
    f("myRT", myRT);
    f("bordersConsidered", bordersConsidered);
}

} // namespace game
