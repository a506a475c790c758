/*
 * Turns pointer travel into steps of the camera holder over the ground. Each frame MoveStep
 * decides whether a pan is on, records the pointer step or fades the glide, then moves and limits
 * the holder. The recorded steps supply the glide's speed when the pan ends.
 */
#include "core/camera/CameraMoveAndZoomController.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// World units per pixel of pointer travel; panning moves the world with the finger.
constexpr float kPixelsToWorld = -0.023f;
// The glide fades out in half a second.
constexpr float kInertiaFadePerSecond = 2.f;

// Screen y becomes world z: 100 pixels to the right give x = -2.3.
engine::Vector3 WorldStep(engine::Vector3 pixels) { return {pixels.x * kPixelsToWorld, 0.f, pixels.y * kPixelsToWorld}; }
} // namespace

void CameraMoveAndZoomController::OnStart() {
    if (!camera) camera = GetComponentInChildren<engine::Camera>(true);
}

void CameraMoveAndZoomController::OnUpdate() { MoveStep(); }

engine::Vector3 CameraMoveAndZoomController::GetLastMedianDeltas() const {
    if (moveSpeedCountItems == 0) return engine::Vector3::zero();
    engine::Vector3 sum;
    for (int i = 0; i < moveSpeedCountItems; ++i) sum = sum + lastMoveDeltas[i];
    return sum / static_cast<float>(moveSpeedCountItems);
}

void CameraMoveAndZoomController::AddLastDelta(engine::Vector3 delta) {
    // Shifts from the old end so that no step is overwritten before it is copied. With 10
    // recorded, i starts at 9 and the oldest is lost.
    for (int i = std::min(moveSpeedCountItems, LAST_MOVE_DELTA_COUNTS - 1); i > 0; --i) lastMoveDeltas[i] = lastMoveDeltas[i - 1];
    lastMoveDeltas[0] = delta;
    moveSpeedCountItems = std::min(moveSpeedCountItems + 1, LAST_MOVE_DELTA_COUNTS);
}

void CameraMoveAndZoomController::StartInertion() {
    // The mean evens out a last step that was unusually short or long.
    deltaPos = WorldStep(GetLastMedianDeltas());
    fadeInertionKoeff = 1.f;
}

void CameraMoveAndZoomController::MoveStep() {
    prevMoveMode = moveMode;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButton(0)) {
        moveMode = engine::Input::touchCount() == 1;
        // A second finger ends the pan too, and the glide begins while the button is still held.
        if (prevMoveMode && !moveMode) StartInertion();
        if (!prevMoveMode && moveMode) {
            // Starting from the present pointer makes the first step zero, so the holder does not
            // jump; older steps are forgotten.
            prevMovePos = pointer;
            moveSpeedCountItems = 0;
        }
    } else {
        moveMode = false;
        if (prevMoveMode) StartInertion();
    }

    movePos = pointer;
    if (moveMode) {
        const engine::Vector3 delta = movePos - prevMovePos;
        AddLastDelta(delta);
        deltaPos = WorldStep(delta);
        fadeInertionKoeff = 1.f;
    } else {
        // At 60 frames a second the factor falls by 1/30 a frame, reaching 0 after 30 frames.
        fadeInertionKoeff = std::max(0.f, fadeInertionKoeff - kInertiaFadePerSecond * engine::Time::deltaTime());
    }

    engine::Vector3 p = transform().position() + deltaPos * fadeInertionKoeff;
    if (moveLimits.size() >= 2 && moveLimits[0] && moveLimits[1]) {
        const engine::Vector3 topLeft = moveLimits[0]->position(), bottomRight = moveLimits[1]->position();
        p.x = engine::Mathf::Clamp(p.x, topLeft.x, bottomRight.x);
        // The top-left marker has the larger z, so the order of the limits is the reverse of x.
        p.z = engine::Mathf::Clamp(p.z, bottomRight.z, topLeft.z);
    }
    transform().SetPosition(p);
    prevMovePos = movePos;
}

void CameraMoveAndZoomController::Reflect(engine::Fields& f) {
    f("moveMode", moveMode);
    f("zoomMode", zoomMode);
    f("moveInertionMode", moveInertionMode);
    f("moveLimits", moveLimits);
    f("zoomLimits", zoomLimits);
    f("camera", camera);
}

} // namespace game
