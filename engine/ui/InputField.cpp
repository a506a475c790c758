/*
 * Edits one line of UTF-8 text while the control has focus and mirrors it to a label, a
 * placeholder and the on-screen keyboard. Typed text, Backspace, values from code and values read
 * from data all go through Set, which filters the whole string by the content type and limit in
 * force at that moment. ActivateInputField starts an edit and keeps a copy of the text; EndEdit is
 * the single way out, whether by Submit, Cancel, deselection or deactivation. The label is derived
 * from _text, _focused and contentType, so UpdateLabel has to run after the text or the focus
 * changes.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits UTF-8 into code points; a broken sequence is dropped rather than passed on.
template <class F>
void ForEachCodePoint(std::string_view s, F&& f) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 0x6, so two bytes. A stray continuation
        // byte matches no pattern and gives 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length test guards the loop below, which would otherwise read past the end when a
        // sequence is cut short.
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok) f(s.substr(i, len));
        // A broken sequence skips one byte only, so what follows can still be read: 0xC3 followed
        // by 'a' drops 0xC3 and passes 'a'.
        i += ok ? len : 1;
    }
}

TouchScreenKeyboard::Type KeyboardTypeOf(InputField::ContentType t) {
    switch (t) {
    case InputField::ContentType::IntegerNumber:
    case InputField::ContentType::DecimalNumber:
    case InputField::ContentType::Pin: return TouchScreenKeyboard::Type::NumberPad;
    case InputField::ContentType::EmailAddress: return TouchScreenKeyboard::Type::EmailAddress;
    case InputField::ContentType::Name: return TouchScreenKeyboard::Type::NamePhonePad;
    default: return TouchScreenKeyboard::Type::Default;
    }
}

} // namespace

bool InputField::Accepts(std::string_view cp, const std::string& before) const {
    if (cp.empty()) return false;
    const char c = cp[0];
    const bool ascii = cp.size() == 1;
    if (ascii && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) return false;  // controls, line breaks
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::Pin: return ascii && IsDigit(c);
    // An empty `before` means this is the first character, the one place a minus may stand.
    case ContentType::IntegerNumber: return ascii && (IsDigit(c) || (c == '-' && before.empty()));
    case ContentType::DecimalNumber:
        // The second point of "-1.5.2" is refused and the digit after it kept, which gives
        // "-1.52".
        return ascii && (IsDigit(c) || (c == '-' && before.empty()) ||
                         (c == '.' && before.find('.') == std::string::npos));
    case ContentType::Alphanumeric: return ascii && (IsDigit(c) || IsAsciiLetter(c));
    case ContentType::Name: return !ascii || IsAsciiLetter(c) || c == ' ' || c == '\'' || c == '-';
    case ContentType::EmailAddress:
        return ascii && (IsDigit(c) || IsAsciiLetter(c) || std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(c) != std::string_view::npos);
    }
    return false;
}

void InputField::Set(std::string value, bool notify) {
    // Filtered as if typed, so a value from code obeys the same rules as the keyboard.
    std::string filtered;
    size_t count = 0;
    // Accepts sees what was kept so far, not the raw value: for IntegerNumber, "x-5" loses the x
    // and the minus still counts as first, giving "-5".
    ForEachCodePoint(value, [&](std::string_view cp) {
        // Only accepted code points use up the limit: with 3 and digits only, "1a2b3c4" becomes
        // "123".
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) return;
        if (!Accepts(cp, filtered)) return;
        filtered.append(cp);
        ++count;
    });
    // Compared after filtering, so a refused keystroke raises no event, and a listener that sets
    // the same text again does not start a loop.
    if (filtered == _text) return;
    _text = std::move(filtered);
    UpdateLabel();
    if (_focused) {
        if (auto* k = UISystem::Find()) k->keyboard().SetText(_text);
    }
    // Listeners run last, when text, label and keyboard already agree, so a handler may call
    // SetText itself.
    if (notify) onValueChanged.Invoke(_text);
}

void InputField::SetTextComponent(Text* t) {
    _textComponent = t;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    _placeholder = g;
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (Text* label = _textComponent.Get()) {
        label->supportRichText = false;
        std::string shown = _text;
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            // One star per code point, not per byte, so a two-byte letter shows one star.
            shown.assign(Utf8Length(_text), '*');
        }
        // The caret goes on the label's copy only; _text never contains it.
        if (_focused) shown += "|";
        label->SetText(std::move(shown));
    }
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty() && !_focused);
}

void InputField::ActivateInputField() {
    if (_focused || !IsInteractable()) return;
    // Set before the object is selected below: if that leads to OnSelect, the nested call returns
    // at the guard above.
    _focused = true;
    _originalText = _text;
    TouchScreenKeyboard::Open(_text, KeyboardTypeOf(contentType));
    if (auto* events = EventSystem::Find(); events && events->currentSelectedGameObject() != &gameObject()) {
        events->SetSelectedGameObject(&gameObject());
    }
    UpdateLabel();
    onSelect.Invoke(_text);
}

void InputField::DeactivateInputField() {
    if (_focused) EndEdit(false, static_cast<int>(TouchScreenKeyboard::Status::LostFocus));
}

void InputField::EndEdit(bool restore, int keyboardStatus) {
    if (!_focused) return;
    // Cleared before anything else, so a handler that deactivates the field during the restore
    // cannot end the edit twice, and Set leaves the closing keyboard alone.
    _focused = false;
    // Cancel therefore fires onValueChanged, if the text differs, before onEndEdit.
    if (restore) Set(_originalText, true);
    if (auto* ui = UISystem::Find()) ui->keyboard().Close(static_cast<TouchScreenKeyboard::Status>(keyboardStatus));
    UpdateLabel();
    onEndEdit.Invoke(_text);
}

void InputField::ProcessTextInput(std::string_view utf8) {
    if (!_focused) return;
    // Collected in a copy and committed once, so one call raises onValueChanged at most once
    // however many characters arrive.
    std::string next = _text;
    // Starts from the existing length: with a limit of 5, "abc" plus "defg" becomes "abcde".
    size_t count = Utf8Length(next);
    ForEachCodePoint(utf8, [&](std::string_view cp) {
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) return;
        if (!Accepts(cp, next)) return;
        next.append(cp);
        ++count;
    });
    Set(std::move(next), true);
}

void InputField::ProcessKey(EditKey key) {
    if (!_focused) return;
    switch (key) {
    case EditKey::Backspace:
        if (!_text.empty()) {
            size_t n = Utf8Length(_text);
            // Cuts a whole code point, so no half character is left behind. The check for empty
            // text keeps n - 1 from wrapping.
            Set(_text.substr(0, Utf8PrefixBytes(_text, n - 1)), true);
        }
        break;
    case EditKey::Submit: EndEdit(false, static_cast<int>(TouchScreenKeyboard::Status::Done)); break;
    case EditKey::Cancel: EndEdit(true, static_cast<int>(TouchScreenKeyboard::Status::Canceled)); break;
    }
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnCreate() {
    Selectable::OnCreate();
    UpdateLabel();
}

void InputField::OnDeactivate() {
    // A field switched off in mid-edit keeps its typed text and still fires onEndEdit.
    DeactivateInputField();
    Selectable::OnDeactivate();
}

void InputField::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f("textComponent", _textComponent);
    f("placeholder", _placeholder);
    f("contentType", contentType);
    f("characterLimit", characterLimit);
    f("text", _text);
    f("onValueChanged", onValueChanged.persistent);
    f("onEndEdit", onEndEdit.persistent);
    f("onSelect", onSelect.persistent);
    // Has to follow the reads of contentType and characterLimit, since both steer the filter.
    if (f.GetMode() == Fields::Mode::Read) {
        // Text from data obeys the same rules as typed text.
        std::string given = std::move(_text);
        // A moved-from string has unspecified content; clearing it gives Set a known empty text to
        // compare with.
        _text.clear();
        SetTextWithoutNotify(std::move(given));
    }
}

} // namespace engine
