#pragma once
#include "engine/ui/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that runs its listeners when clicked while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    ListenerList<> onClick;

    // Clicks it as a pointer would (scripts, tests); nothing happens when it is not interactable.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
    void Reflect(Fields& f) override;
};

} // namespace engine
