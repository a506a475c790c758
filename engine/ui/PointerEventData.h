#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

// Editing keys a focused text field understands.
enum class EditKey { Backspace, Submit, Cancel };

// What a pointer handler learns about one pointer (a touch, or the mouse as touch 0). Positions
// are screen pixels, y up from the bottom left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;        // now
    Vector2 delta;           // since the last event of this pointer
    Vector2 pressPosition;   // where the press began
    double clickTime = 0.0;  // unscaled time of the last click
    int clickCount = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    // The element the pointer is over (the top-most hittable graphic's object), the object that
    // took the press, and the one receiving drags.
    Ref<GameObject> pointerCurrentRaycast;
    Ref<GameObject> pointerPressRaycast;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    // A handler may mark the event used; later handlers of the same event can check it.
    bool used = false;
    void Use() { used = true; }
};

// Handlers are interfaces a component implements; the event system sends each event to the
// first object, from the one hit upwards, that has a handler for it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerMoveHandler {
public:
    virtual ~IPointerMoveHandler() = default;
    virtual void OnPointerMove(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// The wheel over an element (scroll views); `delta` carries the scroll amount.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

} // namespace engine
