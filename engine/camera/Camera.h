#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

// A view into the world: perspective or orthographic, looking down its transform's +Z.
// Screen points are in pixels, y-up with the origin at the bottom left; viewport points run from
// (0, 0) at the bottom left of the camera's rect to (1, 1) at its top right. The z of a screen or
// viewport point is the distance in front of the camera along its forward axis.
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // projection
    bool orthographic() const noexcept { return _orthographic; }
    void SetOrthographic(bool value) { _orthographic = value; }
    // Vertical field of view in degrees, kept within (0, 180).
    float fieldOfView() const noexcept { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    // Half the vertical size of the view in world units, for orthographic cameras.
    float orthographicSize() const noexcept { return _orthographicSize; }
    void SetOrthographicSize(float size);
    float nearClipPlane() const noexcept { return _near; }
    void SetNearClipPlane(float distance);
    float farClipPlane() const noexcept { return _far; }
    void SetFarClipPlane(float distance);
    // Width over height: the pixel rect's, unless set explicitly.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { _aspectOverride = 0.f; }

    // where and in which order it draws
    // The normalised part of the screen it draws into: (0, 0, 1, 1) is the whole screen.
    Rect rect() const noexcept { return _rect; }
    void SetRect(Rect normalized) { _rect = normalized; }
    Rect pixelRect() const;
    void SetPixelRect(Rect pixels);
    int pixelWidth() const;
    int pixelHeight() const;
    // Cameras draw in increasing depth; equal depths in creation order.
    float depth() const noexcept { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    // Layers this camera draws (bit i = layer i); everything by default.
    int cullingMask() const noexcept { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    Color backgroundColor() const noexcept { return _backgroundColor; }
    void SetBackgroundColor(Color c) { _backgroundColor = c; }

    // matrices (camera space looks down +Z, like the world)
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    // conversions
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToWorldPoint(float x, float y, float depth) const { return ScreenToWorldPoint(Vector3{x, y, depth}); }
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // A ray from the near plane through the point (z is ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // finding
    // The enabled camera tagged "MainCamera" (the earliest created if several), or null.
    static Camera* main();
    // Every enabled camera in draw order (depth, then creation).
    static std::vector<Camera*> allCameras();

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(Fields& f) override;

private:
    // camera-space point for a viewport x, y at a distance along the forward axis
    Vector3 ViewportToCameraSpace(float vx, float vy, float distance) const;
    float TanHalfFov() const;

    bool _orthographic = false;
    float _fieldOfView = 60.f;
    float _orthographicSize = 5.f;
    float _near = 0.3f;
    float _far = 1000.f;
    float _aspectOverride = 0.f;   // 0: follow the pixel rect
    Rect _rect{0.f, 0.f, 1.f, 1.f};
    float _depth = 0.f;
    int _cullingMask = -1;
    Color _backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
};

} // namespace engine
