#pragma once
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;
class RectTransform;

// The colours a control's target graphic takes in each state (multiplied with its own colour).
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    void Reflect(Fields& f);
};

// Base of the controls a player presses (buttons, toggles, sliders, text fields): whether it is
// interactable, and the colour its target graphic shows for its state.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    // interactability
    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable itself and under canvas groups that allow interaction, and active.
    bool IsInteractable() const;

    // look
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    SelectionState currentSelectionState() const;

    // pointer
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    bool isPointerDown() const { return _pointerDown; }

    // engine
    void OnCreate() override;
    void OnActivate() override { UpdateVisualState(); }
    void OnDeactivate() override;
    void OnLateUpdate() override { UpdateVisualState(); }
    void Reflect(Fields& f) override;

protected:
    void UpdateVisualState();
    RectTransform* rectTransform() const;

private:
    Ref<Graphic> _targetGraphic;
    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

} // namespace engine
