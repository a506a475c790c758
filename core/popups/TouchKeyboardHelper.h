#pragma once
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class InputField;
class TouchScreenKeyboard;
} // namespace engine

namespace game {

// Carries the text of a phone's on-screen keyboard into a text field while the keyboard is
// open. On the desktop nothing opens one: the fields take typing directly.
class TouchKeyboardHelper : public engine::Component, public engine::ISelectHandler {
public:
    // The text of the rich field when there is one, else of the plain one, else "".
    std::string GetTextFromInputField();
    void SetTextToInputField(const std::string& text);
    // Run as the repeating call "ScanKeyboardText" while a keyboard is open: copies its text and,
    // once it is no longer shown, stops watching it.
    void ScanKeyboardText();
    // The keyboard to watch (whoever opened it); none stops watching.
    void SetOpenedKeyboard(engine::TouchScreenKeyboard* keyboard) { openedKeyboard = keyboard; }

    // The field was selected: the keyboard is not opened from here.
    void OnSelect() override {}

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::TouchScreenKeyboard* openedKeyboard = nullptr;  // the engine's, which outlives us
    engine::Ref<engine::InputField> inputFieldRich;
    engine::Ref<engine::InputField> inputField;
    std::optional<std::string> prevText;  // what a cancelled edit restores
};

} // namespace game
