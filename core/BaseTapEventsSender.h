#pragma once
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"

namespace game {

// Passes the pointer down, up and move its object receives from the UI event system on as events,
// unfiltered. The camera rig listens to one on the object of every object selector.
class BaseTapEventsSender : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerMoveHandler {
public:
    // events, each with the engine's pointer event (screen position in pixels and the rest)
    engine::Event<const engine::PointerEventData&> OnPointerDownEvent;
    engine::Event<const engine::PointerEventData&> OnPointerUpEvent;
    engine::Event<const engine::PointerEventData&> OnPointerMoveEvent;

    // pointer handlers; a subclass may take them over
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerMove(engine::PointerEventData& eventData) override;
};

} // namespace game
