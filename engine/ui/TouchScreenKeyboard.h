#pragma once
#include <string>

namespace engine {

// The on-screen keyboard a phone shows for a text field. Desktops type on the real keyboard, so
// this is a stub that keeps the state a caller reads: the text, whether it is shown and how the
// last edit ended.
class TouchScreenKeyboard {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };
    enum class Type { Default, NumberPad, EmailAddress, NamePhonePad };

    static bool isSupported() { return false; }

    // Opens the current engine's keyboard on `text`.
    static TouchScreenKeyboard& Open(const std::string& text, Type type = Type::Default);

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    Type type() const { return _type; }
    Status status() const { return _status; }
    bool active() const { return _status == Status::Visible; }
    // Ends the edit with a status (Done on Enter, Canceled on Escape, LostFocus on a tap elsewhere).
    void Close(Status status = Status::LostFocus);

private:
    std::string _text;
    Type _type = Type::Default;
    Status _status = Status::LostFocus;
};

} // namespace engine
