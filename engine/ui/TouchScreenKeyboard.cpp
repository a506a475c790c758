/*
 * Resets and closes the single keyboard that UISystem owns.
 */
#include "engine/ui/TouchScreenKeyboard.h"

#include "engine/ui/UISystem.h"

namespace engine {

TouchScreenKeyboard& TouchScreenKeyboard::Open(const std::string& text, Type type) {
    TouchScreenKeyboard& k = UISystem::Get().keyboard();
    k._text = text;
    k._type = type;
    k._status = Status::Visible;
    return k;
}

void TouchScreenKeyboard::Close(Status status) {
    // Only a visible keyboard changes status; closing with Visible is stored as LostFocus.
    if (_status == Status::Visible) _status = status == Status::Visible ? Status::LostFocus : status;
}

} // namespace engine
