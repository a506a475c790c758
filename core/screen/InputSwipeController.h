#pragma once
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
}

namespace game {

// Swipe detector on the raw pointer: a press starts a swipe, and the first horizontal movement
// beyond the threshold (even after the release) reports it as 1 (right) or -1 (left).
class InputSwipeController : public engine::Component {
public:
    // Raised with the sender and the direction.
    engine::Event<engine::Component*, int> OnEndDragHandler;

    // Pixels of movement, after the dots-per-inch scaling, that make a swipe.
    static constexpr float kThreshold = 0.05f;

    // engine
    void OnStart() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    float SwipeLimit = 1.5f;
    engine::Ref<engine::Camera> Camera;
    bool MoveParent = false;
    float dragStartOffset = 0.f;
    float dragStartOffsetParent = 0.f;
    engine::Vector3 startPos;
    engine::Vector3 startPosParent;
    bool pressedNow = false;
};

} // namespace game
