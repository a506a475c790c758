/*
 * Turns the frame's touches, pointer position, wheel and typed text into handler calls on UI
 * objects. RunPhase applies the input frame, then feeds touches through ProcessPointers to Press,
 * Move and Release, and after them hover, scroll and text. Press, hover and drag state is kept per
 * pointer id in _pointers, while a single selection is shared by them and receives the text. If a
 * handler blocks input while ProcessPointers runs, presses and hovers end at once but the map is
 * emptied only when the dispatch is over.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Sends to the first object at or above `object` that handles I; returns that object.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* object, F&& call) {
    GameObject* target = GetEventHandler<I>(object);
    if (target) ExecuteEvent<I>(target, call);
    return target;
}

bool HitsItem(const UIDrawItem& item, Vector2 point) {
    if (!item.hittable) return false;
    if (item.clipped && !item.clip.Contains(point)) return false;
    Vector2 uv;
    if (!QuadPointToUV(item.corners, point, uv)) return false;
    Rect r = item.graphic->rectTransform().rect();
    // Maps the quad coordinate back into the graphic's own rect: with x = -50 and width 100, a
    // uv.x of 0.25 becomes -25.
    Vector2 local(r.x + uv.x * r.width, r.y + uv.y * r.height);
    return item.graphic->IsRaycastLocationValid(local);
}

} // namespace

EventSystem& EventSystem::Get() {
    Engine& e = Engine::Current();
    // Input builds the frame's state first in the input phase; dispatch follows.
    e.GetSystem<InputSystem>();
    e.GetSystem<UISystem>();
    return e.GetSystem<EventSystem>();
}

EventSystem* EventSystem::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<EventSystem>() : nullptr;
}

// --- hit testing -------------------------------------------------------------------------------

std::vector<UIDrawItem> EventSystem::DrawList() const {
    // Without a scene the list is empty, so every raycast misses.
    if (!engine().HasScene()) return {};
    WorldToScreenFunction project = MainCameraWorldToScreen();
    return BuildUIDrawList(engine().scene(), project ? &project : nullptr);
}

GameObject* EventSystem::RaycastTopmost(Vector2 point) const {
    // The list is rebuilt for each raycast, so a hit test sees what handlers changed earlier in
    // the same frame. It runs in draw order, and the walk from its end meets the topmost item
    // first.
    std::vector<UIDrawItem> items = DrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (HitsItem(*it, point)) return &it->graphic->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 point) const {
    std::vector<GameObject*> out;
    std::vector<UIDrawItem> items = DrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (HitsItem(*it, point)) out.push_back(&it->graphic->gameObject());
    }
    return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (auto& [id, p] : _pointers) {
        // A negative id asks about any pointer.
        if ((pointerId < 0 || id == pointerId) && p.data.pointerCurrentRaycast) return true;
    }
    return false;
}

// --- selection ---------------------------------------------------------------------------------

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = _selected.Get();
    if (old == object) return;
    // Stored before the handlers run, so a deselect handler that reads or changes the selection
    // works on the new one.
    _selected = object;
    if (old) ExecuteEvent<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // A deselect handler may have chosen another selection; only announce ours if it stands.
    if (object && _selected.Get() == object) {
        ExecuteEvent<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    }
}

// --- blocking ----------------------------------------------------------------------------------

void EventSystem::SetInputBlocked(bool blocked) {
    if (_blocked == blocked) return;
    _blocked = blocked;
    if (!blocked) return;
    // Each pointer gets its release, the end of its drag and its hover exits, so no control stays
    // pressed or highlighted during the block. No click is sent.
    for (auto& [id, p] : _pointers) {
        EndPress(p);
        UpdateHover(p, nullptr);
        p.data.pointerCurrentRaycast.Reset();
    }
    // A handler of a pointer being dispatched (a click that starts the fader) must not free the
    // pointer under the dispatch: the pointers go once it is over.
    if (_dispatching > 0) {
        _clearPending = true;
        return;
    }
    _pointers.clear();
}

void EventSystem::EndPress(Pointer& p) {
    if (!p.pressed) return;
    PointerEventData& d = p.data;
    // The event data is reset only after both handlers, so they still see the drag flag and the
    // objects of the press. Unlike Release, this path does not move the pointer or look for a
    // click.
    ExecuteEvent<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (d.dragging) ExecuteEvent<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    p.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
}

// --- dispatch ----------------------------------------------------------------------------------

void EventSystem::UpdateHover(Pointer& p, GameObject* hit) {
    GameObject* old = p.hover.Get();
    if (old == hit) return;
    PointerEventData& d = p.data;
    // Exit the objects left, enter the new ones, sharing the common ancestors.
    std::vector<GameObject*> newChain;
    for (GameObject* o = hit; o; o = o->parent()) newChain.push_back(o);
    auto inNew = [&](GameObject* o) { return std::find(newChain.begin(), newChain.end(), o) != newChain.end(); };
    std::vector<GameObject*> oldChain;
    for (GameObject* o = old; o; o = o->parent()) oldChain.push_back(o);
    for (GameObject* o : oldChain) {
        // Everything above the first shared ancestor is shared too, so the walk can stop. Going
        // from A/B/C to A/B/D exits only C and enters only D.
        if (inNew(o)) break;
        ExecuteEvent<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    }
    p.hover = hit;
    // Enter events run from the outermost new object inwards, the reverse of the exits. A null hit
    // leaves the new chain empty, so the old objects are exited and nothing is entered.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
        if (std::find(oldChain.begin(), oldChain.end(), *it) != oldChain.end()) continue;
        ExecuteEvent<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
}

void EventSystem::Press(Pointer& p, Vector2 position) {
    // A second press without a release in between first closes the old one, so its control still
    // hears a pointer up.
    if (p.pressed) EndPress(p);
    PointerEventData& d = p.data;
    d.delta = position - d.position;
    d.position = position;
    d.pressPosition = position;
    d.used = false;
    GameObject* hit = RaycastTopmost(position);
    d.pointerCurrentRaycast = hit;
    d.pointerPressRaycast = hit;
    UpdateHover(p, hit);

    // The selection follows presses: a press on a text field focuses it, one elsewhere ends it.
    GameObject* selectable = GetEventHandler<ISelectHandler>(hit);
    // A press on nothing selectable gives null here, which clears the selection.
    if (selectable != _selected.Get()) SetSelectedGameObject(selectable);

    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles only clicks still becomes the press target, which Release needs for
    // its comparison. If a child handles the press and only its parent handles clicks, the two
    // differ and no click follows.
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
    p.pressed = true;
    d.pointerPress = press;
    d.pointerDrag = GetEventHandler<IDragHandler>(hit);
    d.dragging = false;
    d.eligibleForClick = true;
}

void EventSystem::Move(Pointer& p, Vector2 position) {
    PointerEventData& d = p.data;
    d.delta = position - d.position;
    // A pointer that has not moved sends nothing and keeps its last raycast and hover, even if the
    // objects under it have changed.
    if (d.delta == Vector2::zero()) return;
    d.position = position;
    d.used = false;
    GameObject* hit = RaycastTopmost(position);
    d.pointerCurrentRaycast = hit;
    UpdateHover(p, hit);
    ExecuteHierarchy<IPointerMoveHandler>(hit, [&](IPointerMoveHandler& h) { h.OnPointerMove(d); });
    if (!p.pressed) return;

    // The distance is measured from the press, not from the last move: with a threshold of 10,
    // moves of 4, 4 and 4 in one direction start the drag on the third. Coming back towards the
    // press does not undo it.
    if (!d.dragging && Vector2::Distance(position, d.pressPosition) > pixelDragThreshold) {
        // A press that travelled this far is a drag, never a click, whether or not anything drags.
        d.dragging = true;
        d.eligibleForClick = false;
        GameObject* drag = d.pointerDrag.Get();
        ExecuteEvent<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // The pressed control lets go when something else takes the drag (a button in a scroll view).
        // With nothing to take it, the press stays with its control, which hears the release where
        // it happens (a swipe measures from press to release).
        GameObject* press = d.pointerPress.Get();
        if (drag && press && press != drag) {
            ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.pointerPress.Reset();
        }
    }
    // The move that begins a drag also sends its first OnDrag, right after OnBeginDrag.
    if (d.dragging) {
        ExecuteEvent<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::Release(Pointer& p, Vector2 position, bool canceled) {
    // Moving first brings the raycast, hover and drag up to the release point, so the click test
    // below compares against what is under the pointer there.
    Move(p, position);
    if (!p.pressed) return;
    PointerEventData& d = p.data;
    d.used = false;
    GameObject* press = d.pointerPress.Get();
    ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The press is over: a block that the click raises has no press of this pointer left to end.
    p.pressed = false;
    // A click needs the release to land on the same click handler that took the press; sliding off
    // the control before letting go cancels it.
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.Get());
    if (!canceled && d.eligibleForClick && press && press == clickTarget) {
        double now = Time::unscaledTime();
        // Each click is timed against the one before: after a click counted 1 at 5.0 s, one at 5.2
        // s counts 2 and one at 5.6 s counts 1 again.
        d.clickCount = now - d.clickTime < 0.3 ? d.clickCount + 1 : 1;
        d.clickTime = now;
        ExecuteEvent<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) ExecuteEvent<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    p.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
}

void EventSystem::ProcessPointers(const std::vector<PointerSample>& pointers) {
    if (_blocked) return;
    ++_dispatching;
    // The destructor runs on every way out, including the early return in the loop. The depth
    // count makes a nested call leave the clearing to the outermost one.
    struct Done {
        EventSystem& self;
        ~Done() {
            if (--self._dispatching == 0 && self._clearPending) {
                self._clearPending = false;
                self._pointers.clear();
            }
        }
    } done{*this};
    using Phase = PointerSample::Phase;
    for (const PointerSample& s : pointers) {
        // The first sample of an id creates its entry, which then carries its click count and
        // hover on to later samples.
        Pointer& p = _pointers[s.id];
        p.data.pointerId = s.id;
        switch (s.phase) {
        case Phase::Began: Press(p, s.position); break;
        case Phase::Moved:
        case Phase::Stationary: Move(p, s.position); break;
        case Phase::Ended:
        case Phase::Canceled:
            Release(p, s.position, s.phase == Phase::Canceled);
            // A lifted finger hovers over nothing.
            UpdateHover(p, nullptr);
            break;
        }
        // The remaining samples of this frame are dropped.
        if (_blocked) return;  // a handler turned the block on
    }
}

void EventSystem::ProcessHover(int pointerId, Vector2 position) {
    if (_blocked) return;
    Pointer& p = _pointers[pointerId];
    p.data.pointerId = pointerId;
    // A pressed pointer gets its moves from its touch samples, so hovering must not move it as
    // well.
    if (p.pressed) return;
    Move(p, position);
    // Move returns early on an unchanged position, so a pointer that hovers over nothing is tested
    // again here.
    if (!p.hover) UpdateHover(p, RaycastTopmost(position));
}

void EventSystem::ProcessScroll(Vector2 position, Vector2 delta) {
    if (_blocked) return;
    // A temporary event keeps the wheel from disturbing any pointer's press or drag. Its delta
    // holds the scroll amount, not a movement.
    PointerEventData d;
    d.position = position;
    d.delta = delta;
    GameObject* hit = RaycastTopmost(position);
    d.pointerCurrentRaycast = hit;
    ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(d); });
}

void EventSystem::ProcessTextInput(std::string_view utf8) {
    // Dropping empty text here lets RunPhase pass on its pending run without checking it.
    if (_blocked || utf8.empty()) return;
    GameObject* selected = _selected.Get();
    if (!selected) return;
    if (auto* field = selected->GetComponent<InputField>(); field && field->isFocused()) field->ProcessTextInput(utf8);
}

void EventSystem::ProcessEditKey(EditKey key) {
    if (_blocked) return;
    GameObject* selected = _selected.Get();
    if (!selected) return;
    if (auto* field = selected->GetComponent<InputField>(); field && field->isFocused()) {
        field->ProcessKey(key);
    }
}

void EventSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    InputSystem* input = engine().FindSystem<InputSystem>();
    if (!input) return;
    // Must come before the touches, pointer and text are read below, since they describe the
    // applied frame.
    input->ApplyFrame();

    std::vector<PointerSample> samples;
    bool primaryTouching = false;
    for (const Touch& t : input->touches()) {
        PointerSample s{t.fingerId, t.position, PointerSample::Phase::Stationary};
        switch (t.phase) {
        case TouchPhase::Began: s.phase = PointerSample::Phase::Began; break;
        case TouchPhase::Moved: s.phase = PointerSample::Phase::Moved; break;
        case TouchPhase::Stationary: s.phase = PointerSample::Phase::Stationary; break;
        case TouchPhase::Ended: s.phase = PointerSample::Phase::Ended; break;
        case TouchPhase::Canceled: s.phase = PointerSample::Phase::Canceled; break;
        }
        samples.push_back(s);
        // The mouse hover shares id 0 with the first finger. A touch that ends this frame still
        // counts, so the hover cleared by its release is not brought back straight away.
        primaryTouching = primaryTouching || t.fingerId == 0;
    }
    ProcessPointers(samples);

    // A mouse that moves without a button held hovers.
    Vector2 pointer = input->pointerPosition();
    // The first frame only records the position, so a pointer that has not moved yet raises no
    // hover.
    if (!primaryTouching && _hoverKnown && !(pointer == _lastHover)) ProcessHover(0, pointer);
    _lastHover = pointer;
    _hoverKnown = true;

    if (Vector2 wheel = input->scrollDelta(); !(wheel == Vector2::zero())) ProcessScroll(pointer, wheel * wheelStepPixels);

    // Typed text in order; the input system writes a backspace as '\b' and Return as '\n'.
    const std::string& typed = input->inputString();
    std::string pending;
    // Text collected so far is sent before each edit key, which keeps the typing order: "ab\bc"
    // becomes the text "ab", a backspace, then the text "c".
    for (char c : typed) {
        if (c == '\b' || c == '\n' || c == '\r') {
            ProcessTextInput(pending);
            pending.clear();
            ProcessEditKey(c == '\b' ? EditKey::Backspace : EditKey::Submit);
        } else {
            pending += c;
        }
    }
    // Sends what followed the last edit key; Cancel comes after it, so text typed in the same
    // frame reaches the field first.
    ProcessTextInput(pending);
    if (input->GetKeyDown(KeyCode::Escape)) ProcessEditKey(EditKey::Cancel);
}

} // namespace engine
