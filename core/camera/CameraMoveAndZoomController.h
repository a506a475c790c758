#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace game {

// Pans a camera holder with one finger and lets it glide on for half a second after the finger
// leaves, inside the rectangle of two corner markers.
class CameraMoveAndZoomController : public engine::Component {
public:
    static constexpr int LAST_MOVE_DELTA_COUNTS = 10;

    // The mean of the recorded pointer steps (zero when none is recorded).
    engine::Vector3 GetLastMedianDeltas() const;
    // Records a pointer step, newest first, keeping the last LAST_MOVE_DELTA_COUNTS.
    void AddLastDelta(engine::Vector3 delta);
    bool MoveMode() const { return moveMode; }

    // engine
    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void MoveStep();
    void StartInertion();

    bool moveMode = false, zoomMode = false, moveInertionMode = false;
    std::vector<engine::Ref<engine::Transform>> moveLimits;  // [0] top-left, [1] bottom-right
    std::vector<engine::Ref<engine::Transform>> zoomLimits;
    engine::Ref<engine::Camera> camera;
    bool prevMoveMode = false;
    engine::Vector3 prevMovePos, movePos;  // pointer positions in pixels
    engine::Vector3 lastMoveDeltas[LAST_MOVE_DELTA_COUNTS];
    int moveSpeedCountItems = 0;
    float fadeInertionKoeff = 1.f;
    engine::Vector3 deltaPos;  // world step per frame
};

} // namespace game
