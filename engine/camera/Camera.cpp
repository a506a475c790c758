/*
 * Computes a camera's projection and view, converts points between world, viewport and screen, and
 * keeps the list from which cameras are found. World points pass through camera space and the
 * viewport to reach the screen, and the reverse path uses the same field of view, size and aspect,
 * so the two directions must change together. Cameras enter a per-engine registry on activation
 * and leave it on deactivation; main() and allCameras() read that registry and still check each
 * entry, since a reference may have gone empty.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// The cameras that are active and enabled in one engine, so finding the main camera does not
// walk the scene every frame.
struct CameraRegistry : EngineSystem {
    std::vector<Ref<Camera>> cameras;

    void OnSceneUnloaded(Scene&) override {
        std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
    }
};

// Null when there is no current engine or it has no registry; callers treat both as having no
// cameras.
CameraRegistry* FindCameraRegistry() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<CameraRegistry>() : nullptr;
}

// Keeps divisions finite for points on the camera plane; the sign says in front or behind.
float NonZeroDepth(float v) {
    // The size of the depth is raised to at least 1e-6 and its sign kept; exactly zero counts as
    // in front.
    constexpr float kTiny = 1e-6f;
    if (std::fabs(v) >= kTiny) return v;
    return v < 0.f ? -kTiny : kTiny;
}

} // namespace

// --- projection -----------------------------------------------------------------------------

void Camera::SetFieldOfView(float degrees) { _fieldOfView = Mathf::Clamp(degrees, 0.01f, 179.f); }

// A negative size counts as its positive value, and the minimum keeps WorldToViewportPoint from
// dividing by zero.
void Camera::SetOrthographicSize(float size) { _orthographicSize = std::max(1e-4f, std::fabs(size)); }

void Camera::SetNearClipPlane(float distance) { _near = std::max(1e-4f, distance); }

// Stored as given, even when it is nearer than the near plane; projectionMatrix sorts that out on
// use, so the two setters can be called in either order.
void Camera::SetFarClipPlane(float distance) { _far = distance; }

// An empty pixel rect, such as one wholly off screen, gives 1 so that callers never divide by
// zero.
float Camera::aspect() const {
    if (_aspectOverride > 0.f) return _aspectOverride;
    Rect r = pixelRect();
    return r.height > 0.f && r.width > 0.f ? r.width / r.height : 1.f;
}

void Camera::SetAspect(float value) { _aspectOverride = value > 0.f ? value : 0.f; }

float Camera::TanHalfFov() const { return std::tan(_fieldOfView * Mathf::Deg2Rad * 0.5f); }

// --- rects ----------------------------------------------------------------------------------

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Parts of the rect outside the screen are not drawn; clamp like a viewport does.
    float x0 = Mathf::Clamp01(_rect.x), y0 = Mathf::Clamp01(_rect.y);
    // Both edges are clamped, not the width: x -0.25 with width 0.5 on an 800-pixel screen keeps 0
    // to 0.25, which is 200 pixels.
    float x1 = Mathf::Clamp01(_rect.x + _rect.width), y1 = Mathf::Clamp01(_rect.y + _rect.height);
    return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

// Stored as fractions of the present screen size, so the pixel rect scales with the screen if that
// changes later.
void Camera::SetPixelRect(Rect pixels) {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    _rect = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

// Rounded, because float error can leave a width just below a whole number and a plain cast would
// lose a pixel.
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

// --- matrices -------------------------------------------------------------------------------

Matrix4x4 Camera::projectionMatrix() const {
    // Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 uses 0.301.
    const float far = std::max(_far, _near + 1e-3f);
    if (!_orthographic) return Matrix4x4::Perspective(_fieldOfView, aspect(), _near, far);
    const float halfH = _orthographicSize;
    const float halfW = _orthographicSize * aspect();
    return Matrix4x4::Ortho(-halfW, halfW, -halfH, halfH, _near, far);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // The camera's scale never distorts the view: only its position and rotation count.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
}

// The inverse of cameraToWorldMatrix, built directly: move the camera to the origin, then undo its
// rotation. It holds because that matrix uses a scale of one; change both together.
Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::Rotate(Quaternion::Inverse(transform().rotation())) *
           Matrix4x4::Translate(-transform().position());
}

// --- conversions ----------------------------------------------------------------------------

Vector3 Camera::ViewportToCameraSpace(float vx, float vy, float distance) const {
    // Viewport 0..1 becomes -1..1 around the centre. With a 90 degree field of view (tangent 1),
    // aspect 2 and distance 10, the point (1, 0.5) gives (20, 0, 10). An orthographic view has the
    // same extent at any distance.
    const float nx = vx * 2.f - 1.f;
    const float ny = vy * 2.f - 1.f;
    if (_orthographic) return {nx * _orthographicSize * aspect(), ny * _orthographicSize, distance};
    const float t = TanHalfFov();
    return {nx * t * aspect() * distance, ny * t * distance, distance};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
    if (_orthographic) {
        return {0.5f + 0.5f * c.x / (_orthographicSize * aspect()), 0.5f + 0.5f * c.y / _orthographicSize, c.z};
    }
    const float t = TanHalfFov();
    // Only the divisor is adjusted; the z returned is the true depth. Behind the camera the
    // divisor is negative, so x and y come out mirrored and can still fall within 0..1: test z
    // before using them.
    const float z = NonZeroDepth(c.z);
    return {0.5f + 0.5f * c.x / (z * t * aspect()), 0.5f + 0.5f * c.y / (z * t), c.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // The minimum avoids a division by zero when the rect has no visible area.
    return {(s.x - r.x) / std::max(r.width, 1e-6f), (s.y - r.y) / std::max(r.height, 1e-6f), s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    return cameraToWorldMatrix().MultiplyPoint3x4(ViewportToCameraSpace(v.x, v.y, v.z));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    const Matrix4x4 toWorld = cameraToWorldMatrix();
    const Vector3 onNear = ViewportToCameraSpace(v.x, v.y, _near);
    // Perspective rays fan out from the eye; orthographic ones run parallel to the forward axis.
    const Vector3 dir = _orthographic ? Vector3::forward() : onNear;
    // The eye is the origin of camera space, so the near-plane point also serves as the
    // perspective direction.
    return Ray(toWorld.MultiplyPoint3x4(onNear), toWorld.MultiplyVector(dir));
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// --- finding --------------------------------------------------------------------------------

void Camera::OnActivate() {
    // Templates write the fields directly: bring them into range once, here.
    SetFieldOfView(_fieldOfView);
    // The far plane needs no such step, as projectionMatrix corrects it on each use.
    SetOrthographicSize(_orthographicSize);
    SetNearClipPlane(_near);
    scene().engine().GetSystem<CameraRegistry>().cameras.emplace_back(this);
}

// The viewport rect and the aspect override are not listed, so they are reached only through their
// setters.
void Camera::Reflect(Fields& f) {
    f("orthographic", _orthographic);
    f("fieldOfView", _fieldOfView);
    f("orthographicSize", _orthographicSize);
    f("nearClipPlane", _near);
    f("farClipPlane", _far);
    f("depth", _depth);
    f("cullingMask", _cullingMask);
    f("backgroundColor", _backgroundColor);
}

// Drops empty references along with this camera, and does nothing when no registry exists.
void Camera::OnDeactivate() {
    if (auto* r = scene().engine().FindSystem<CameraRegistry>()) {
        std::erase_if(r->cameras, [this](const Ref<Camera>& c) { return !c || c.Get() == this; });
    }
}

Camera* Camera::main() {
    CameraRegistry* r = FindCameraRegistry();
    if (!r) return nullptr;
    Camera* best = nullptr;
    for (const auto& ref : r->cameras) {
        Camera* c = ref.Get();
        if (!c || !c->isActiveAndEnabled() || !c->gameObject().CompareTag(kMainCameraTag)) continue;
        // The lowest instance ID decides, not the list position, which changes when a camera is
        // switched off and on again.
        if (!best || c->GetInstanceID() < best->GetInstanceID()) best = c;
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (CameraRegistry* r = FindCameraRegistry()) {
        for (const auto& ref : r->cameras) {
            if (Camera* c = ref.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
        }
    }
    // std::sort does not keep the order of equal items, so the ID settles equal depths and the
    // result stays the same from call to call.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

} // namespace engine
