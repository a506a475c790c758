/*
 * Sends pointer clicks and direct calls through one interactable check, so a disabled button never
 * reaches its listeners.
 */
#include "engine/ui/Button.h"
#include "engine/reflect/Fields.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f("onClick", onClick.persistent);
    f.Method("Press", &Button::Press);
}

} // namespace engine
