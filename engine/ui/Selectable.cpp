/*
 * Turns pointer events and interactability into one tint on a control's target graphic. The
 * handlers record just two flags, pressed and inside; the state is worked out afresh from them,
 * the control's own switch and the canvas groups at each refresh, so it is never stored. The
 * setters and handlers end in UpdateVisualState, which late update also calls, so a change that
 * reaches no setter, such as one in a canvas group, still shows.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    _interactable = value;
    UpdateVisualState();
}

bool Selectable::IsInteractable() const {
    if (!_interactable || !hasGameObject() || !isActiveAndEnabled()) return false;
    return EvaluateCanvasGroups(gameObject()).allowsInteraction();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic gets white back, or it would keep the last state's tint once this control
    // stops driving it.
    if (Graphic* old = _targetGraphic.Get(); old && old != graphic) old->SetTint(Color::white());
    _targetGraphic = graphic;
    UpdateVisualState();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of these tests is the priority. A control disabled while held shows Disabled, and
    // one still held after the pointer slides off stays Pressed.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState() {
    Graphic* g = _targetGraphic.Get();
    if (!g) return;
    // White is set at each refresh, so switching away from ColorTint at run time clears the tint
    // left behind.
    if (transition != Transition::ColorTint) {
        g->SetTint(Color::white());
        return;
    }
    Color c;
    switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnCreate() {
    // A control with no target graphic drives the graphic on its own object.
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
    UpdateVisualState();
}

void Selectable::OnDeactivate() {
    // Without this reset, a control deactivated while held would still count as pressed when
    // activated again.
    _pointerDown = false;
    _pointerInside = false;
    UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData&) {
    _pointerDown = true;
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    UpdateVisualState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    UpdateVisualState();
}

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

void ColorBlock::Reflect(Fields& f) {
    f("normalColor", normalColor);
    f("highlightedColor", highlightedColor);
    f("pressedColor", pressedColor);
    f("selectedColor", selectedColor);
    f("disabledColor", disabledColor);
    f("colorMultiplier", colorMultiplier);
}

void Selectable::Reflect(Fields& f) {
    f("interactable", _interactable);
    f("transition", transition);
    f("colors", colors);
    f("targetGraphic", _targetGraphic);
}

} // namespace engine
