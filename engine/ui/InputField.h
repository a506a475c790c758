#pragma once
#include <string>
#include <string_view>

#include "engine/ui/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

// A one-line text entry. A press focuses it (the keyboard stub opens); typed text goes in at the
// end; Enter or a press elsewhere ends the edit (onEndEdit), Escape ends it restoring the text
// it had when focused. Its label shows the text as typed: markup in it is never interpreted.
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

    ListenerList<std::string> onValueChanged;
    ListenerList<std::string> onEndEdit;
    ListenerList<std::string> onSelect;

    // content
    const std::string& text() const { return _text; }
    // Fires onValueChanged when the text changes. Text beyond the limit is cut.
    void SetText(std::string value) { Set(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }
    // Code points; 0 is no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;

    // parts
    Text* textComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* g);

    // focus
    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // typing while focused (the event system forwards this frame's text and keys)
    void ProcessTextInput(std::string_view utf8);
    void ProcessKey(EditKey key);

    // pointer and selection
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

    // engine
    void OnCreate() override;
    void OnDeactivate() override;
    void Reflect(Fields& f) override;

private:
    void Set(std::string value, bool notify);
    // Whether `cp` (one code point, UTF-8) may go in after `before`, by the content type.
    bool Accepts(std::string_view cp, const std::string& before) const;
    void EndEdit(bool restore, int keyboardStatus);
    void UpdateLabel();

    std::string _text;
    std::string _originalText;
    bool _focused = false;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
};

} // namespace engine
