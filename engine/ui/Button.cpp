#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

} // namespace engine
