/*
 * Copies the text of a watched on-screen keyboard into the linked input fields. Each
 * ScanKeyboardText call mirrors the current text, and the first one that finds the keyboard no
 * longer visible ends the watch. Writing goes to both fields, while reading prefers the rich one.
 */
#include "core/popups/TouchKeyboardHelper.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace game {

std::string TouchKeyboardHelper::GetTextFromInputField() {
    // Looks for a field on the same object only while neither is linked, and keeps the result for
    // later calls.
    if (!inputFieldRich && !inputField) inputField = GetComponent<engine::InputField>();
    if (inputFieldRich) return inputFieldRich->text();
    if (inputField) return inputField->text();
    return "";
}

void TouchKeyboardHelper::SetTextToInputField(const std::string& text) {
    if (inputFieldRich) inputFieldRich->SetText(text);
    if (inputField) inputField->SetText(text);
}

void TouchKeyboardHelper::ScanKeyboardText() {
    engine::TouchScreenKeyboard* keyboard = openedKeyboard;
    if (!keyboard) return;
    const auto status = keyboard->status();
    // A finished edit passes this test too, so its final text is copied before the watch ends
    // below.
    if (status != engine::TouchScreenKeyboard::Status::Canceled) {
        SetTextToInputField(keyboard->text());
    } else if (prevText) {
        SetTextToInputField(*prevText);
    }
    // A cancelled edit with nothing to restore keeps what the field holds: emptying it would
    // throw away the player's text.
    if (status == engine::TouchScreenKeyboard::Status::Visible) return;
    openedKeyboard = nullptr;
    CancelCalls("ScanKeyboardText");
    engine::EventSystem::Get().SetSelectedGameObject(nullptr);
}

void TouchKeyboardHelper::OnDestroyed() {
    if (openedKeyboard && openedKeyboard->active()) openedKeyboard->Close();
    openedKeyboard = nullptr;
}

void TouchKeyboardHelper::Reflect(engine::Fields& f) {
    f("inputFieldRich", inputFieldRich);
    f("inputField", inputField);
}

} // namespace game
