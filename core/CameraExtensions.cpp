/*
 * Works out the part of the world an orthographic camera shows, from its orthographic size (half
 * the view's height) and the screen's width over height.
 */
#include "core/CameraExtensions.h"

#include "engine/camera/Camera.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

// A screen of 1920 by 1080 gives about 1.78, so a camera of size 5 has extents of about (8.89, 5).
// A height of 0 gives 0 instead of a division by zero.
float ViewWidthOverHeight() {
    const int h = engine::Screen::height();
    return h > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(h) : 0.f;
}

} // namespace

engine::Vector2 CameraExtensions::Extents(const engine::Camera& camera) {
    if (!camera.orthographic()) {
        engine::Log::Error("Camera is not orthographic!");
        return {};
    }
    return {camera.orthographicSize() * ViewWidthOverHeight(), camera.orthographicSize()};
}

// For a perspective camera the extents are (0, 0), so both corners fall on the camera's own
// position.
engine::Vector2 CameraExtensions::BoundsMin(const engine::Camera& camera) {
    engine::Vector3 p = camera.transform().position();
    return engine::Vector2{p.x, p.y} - Extents(camera);
}

engine::Vector2 CameraExtensions::BoundsMax(const engine::Camera& camera) {
    engine::Vector3 p = camera.transform().position();
    return engine::Vector2{p.x, p.y} + Extents(camera);
}

engine::Bounds CameraExtensions::OrthographicBounds(const engine::Camera& camera) {
    const float height = 2.f * camera.orthographicSize();
    return engine::Bounds(camera.transform().position(), {height * ViewWidthOverHeight(), height, 0.f});
}

} // namespace game
