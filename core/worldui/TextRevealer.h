#pragma once
#include <string>
#include <string_view>

#include "engine/async/Task.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ListenerList.h"

namespace engine {
class Text;
}

namespace game {

// Reveals a label's text paragraph by paragraph behind a soft edge that fades over a few
// characters: it speeds up at the start of a paragraph and slows down near its end, then waits
// for the next reveal. The hidden rest stays in the label as transparent text, so the layout
// never jumps. Characters are counted as code points, so Cyrillic text reveals letter by letter.
class TextRevealer : public engine::Component {
public:
    // Raised when the last character has been revealed (also bindable in the data).
    engine::ListenerList<> AllRevealed;

    // revealing
    // Starts over with a new text and reveals its first paragraph. An empty text counts as
    // revealed at once.
    void RestartWithText(std::string strText);
    // Reveals the next paragraph; nothing while one is being revealed or when all is shown.
    void RevealNextParagraphAsync();
    void ShowEverythingWithoutAnimation();
    void ShowNextParagraphWithoutAnimation();

    // state
    bool IsAllRevealed() const;
    bool IsRevealing() const { return isRevealing; }
    int RevealedCharacters() const { return nRevealedCharacters; }
    const std::string& OriginalString() const { return originalString; }

    // The label text for a leading edge at character k (fractional), with the first m characters
    // already revealed, the paragraph ending at index M and an edge f characters wide: plain text
    // up to the edge, fading characters tinted `color` with falling alpha, and the rest transparent.
    static std::string BuildShownString(std::u32string_view text, engine::Color color, float k, int m, int M, int f);

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Task<> RevealRoutine();
    // The index of the next line break at or after `from`, or the text's last index.
    int EndOfParagraph(int from) const;
    // Just past index e and every line break that follows it.
    int AfterParagraph(int e) const;
    void Show(float k, int m, int M, int f);
    void RaiseAllRevealed() { AllRevealed.Invoke(); }

    int _numCharactersFade = 3;
    float _charsPerSecond = 30.f;
    float _smoothSeconds = 0.75f;
    engine::Ref<engine::Text> _text;
    std::string originalString;
    std::u32string _characters;  // originalString as code points
    int nRevealedCharacters = 0;
    bool isRevealing = false;
    bool _textGiven = false;
};

} // namespace game
