#pragma once
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Camera;
}

namespace game {

// A strip the player drags sideways (itself, or its parent with MoveParent). When the drag ends
// it reports -1, 0 or 1 by how far it now is from where it started; the listener decides
// whether to page on or move it back.
class SwipeController : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    // Raised with the sender and the direction.
    engine::Event<engine::Component*, int> OnEndDragHandler;

    // drags (from the event system)
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    // The world x under a screen point, or false without a camera.
    bool PointerWorldX(engine::Vector2 screen, float& x) const;

    float SwipeLimit = 1.5f;
    engine::Ref<engine::Camera> Camera;
    bool MoveParent = false;
    float dragStartOffset = 0.f;
    float dragStartOffsetParent = 0.f;
    engine::Vector3 startPos;
    engine::Vector3 startPosParent;
};

} // namespace game
