#pragma once
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SafeCall.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class GameObject;

// Sends pointer events to the top-most hittable UI element, in the order the UI is drawn.
//   down on press; up on release, then click when the release is over the object that took the
//   press and the press never became a drag; a press that moves beyond pixelDragThreshold becomes a
//   drag: begin-drag, drag on each move, end-drag on release, sent to the first drag handler at or
//   above the element pressed (so a button inside a scroll view lets the view scroll).
// World taps arrive the same way: a full-screen raycast-target element behind the controls
// receives what no control takes, so blocking UI input blocks world input too.
class EventSystem final : public EngineSystem {
public:
    // One pointer's state this frame (a touch, or the mouse as touch 0).
    struct PointerSample {
        enum class Phase { Began, Moved, Stationary, Ended, Canceled };
        int id = 0;
        Vector2 position;
        Phase phase = Phase::Stationary;
    };

    static EventSystem& Get();
    static EventSystem* Find();

    // settings
    float pixelDragThreshold = 10.f;

    // dispatch (the input phase feeds these from the input system; tests may call them directly)
    void ProcessPointers(const std::vector<PointerSample>& pointers);
    // A pointer that hovers without pressing (the mouse): enter, exit and move.
    void ProcessHover(int pointerId, Vector2 position);
    void ProcessScroll(Vector2 position, Vector2 delta);
    // Text typed this frame and editing keys, for the focused input field.
    void ProcessTextInput(std::string_view utf8);
    void ProcessEditKey(EditKey key);
    void RunPhase(FramePhase phase) override;

    // hit testing
    GameObject* RaycastTopmost(Vector2 screenPosition) const;
    // Every hittable element under the point, top-most first.
    std::vector<GameObject*> RaycastAll(Vector2 screenPosition) const;
    // Whether the pointer (any pointer for -1) was over a hittable UI element at its last event.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // blocking: while blocked, no pointer event reaches anything; presses under way end (up and
    // end-drag, never a click) when the block starts.
    void SetInputBlocked(bool blocked);
    bool inputBlocked() const { return _blocked; }

    // selection (the focused control: an input field while it is edited)
    GameObject* currentSelectedGameObject() const { return _selected.Get(); }
    void SetSelectedGameObject(GameObject* object);

    // How far a wheel step scrolls a scroll view, in UI units.
    float wheelStepPixels = 20.f;

private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        Ref<GameObject> hover;
    };

    std::vector<UIDrawItem> DrawList() const;
    void Press(Pointer& p, Vector2 position);
    void Move(Pointer& p, Vector2 position);
    void Release(Pointer& p, Vector2 position, bool canceled);
    void UpdateHover(Pointer& p, GameObject* hit);
    void EndPress(Pointer& p);

    std::map<int, Pointer> _pointers;
    Ref<GameObject> _selected;
    bool _blocked = false;
    int _dispatching = 0;        // inside ProcessPointers
    bool _clearPending = false;  // the block came while dispatching
    bool _hoverKnown = false;
    Vector2 _lastHover;
};

// Sends an event to the handlers of type I on `object` (active and enabled ones); false when it
// has none.
template <class I, class F>
bool ExecuteEvent(GameObject* object, F&& call) {
    if (!object || !object->activeInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (size_t i = 0; i < object->componentCount(); ++i) {
        Component* c = object->GetComponentAt(i);
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c)) handlers.emplace_back(c);
    }
    for (auto& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        I* handler = dynamic_cast<I*>(c);
        SafeCall(c, "UI event", [&] { call(*handler); });
    }
    return !handlers.empty();
}

// The first object at or above `object` with a handler of type I (null when none).
template <class I>
GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->GetComponentAt(i);
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c)) return o;
        }
    }
    return nullptr;
}

} // namespace engine

