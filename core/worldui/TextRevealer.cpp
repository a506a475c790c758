/*
 * Rewrites a label as a moving edge passes through its text, one paragraph at a time.
 * RestartWithText decodes the text and resets the progress; the reveal routine then advances the
 * edge once a frame and moves nRevealedCharacters past the paragraph only when it is done. The
 * calls without animation stop that routine first and set the same count themselves. Positions are
 * indices into _characters, not bytes of originalString.
 */
#include "core/worldui/TextRevealer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Fields.h"
#include "engine/text/Utf8.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace game {

std::string TextRevealer::BuildShownString(std::u32string_view text, engine::Color color, float k, int m, int M,
                                           int f) {
    const int length = static_cast<int>(text.size());
    // The first m characters stay plain even while k is still behind them. With k = 4.5 and m = 0
    // in a long text, ceil gives 5, so characters 0 to 5 are plain.
    const int shownEnd = std::clamp(std::max(m - 1, static_cast<int>(std::ceil(k))) + 1, 0, length);
    // The fade stops at the paragraph's end M. With k = 4.5, f = 3 and a distant M, characters 6
    // and 7 fade, with alphas 128 and 44.
    const int fadeEnd =
        std::clamp(static_cast<int>(std::floor(std::min(k + static_cast<float>(f), static_cast<float>(M)))) + 1,
                   shownEnd, length);

    std::string out = engine::Utf8Encode(text.substr(0, static_cast<size_t>(shownEnd)));
    if (f > 0) {
        const std::string rgb = engine::ToHtmlStringRGB(color);
        for (int i = shownEnd; i < fadeEnd; ++i) {
            // nearbyint rounds halves to even under the default rounding mode
            const double step = std::nearbyint(static_cast<double>(static_cast<float>(i) - k) * 255.0 / f);
            const int alpha = std::clamp(256 - static_cast<int>(step), 0, 255);
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(alpha));
            out += "<color=#" + rgb + hex + ">";
            engine::Utf8Append(out, text[static_cast<size_t>(i)]);
            out += "</color>";
        }
    }
    const int hiddenStart = f > 0 ? fadeEnd : shownEnd;
    if (hiddenStart < length) {
        out += "<color=#00000000>" + engine::Utf8Encode(text.substr(static_cast<size_t>(hiddenStart))) + "</color>";
    }
    return out;
}

void TextRevealer::RestartWithText(std::string strText) {
    StopAllRoutines();
    // A stopped routine never reaches its own reset of this flag, and a flag left true would make
    // RevealNextParagraphAsync return at once.
    isRevealing = false;
    _textGiven = true;
    nRevealedCharacters = 0;
    originalString = std::move(strText);
    _characters = engine::Utf8Decode(originalString);
    if (_characters.empty()) {
        // Nothing to reveal: say so once, rather than run a reveal over negative indices.
        if (_text) _text->SetText("");
        RaiseAllRevealed();
        return;
    }
    // An edge at -1 leaves no character plain: the first gets alpha 256 - 255 = 1 and the rest is
    // transparent.
    Show(-1.f, 0, 0, 1);
    RevealNextParagraphAsync();
}

void TextRevealer::RevealNextParagraphAsync() {
    if (IsAllRevealed() || isRevealing) return;
    StartRoutine(RevealRoutine());
}

engine::Task<> TextRevealer::RevealRoutine() {
    const int e = EndOfParagraph(nRevealedCharacters);
    const int m = nRevealedCharacters;
    const float end = static_cast<float>(e);
    const float cps = _charsPerSecond;
    isRevealing = true;
    float speed = 0.f;
    float elapsed = 0.f;
    // Starting a fade's width behind the paragraph lets its first characters fade in too.
    float k = static_cast<float>(m - _numCharactersFade);
    while (k < end) {
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        if (elapsed <= _smoothSeconds) {
            speed = engine::Mathf::Clamp01(elapsed / _smoothSeconds) * cps;
        } else if (_smoothSeconds > (end - k) / cps) {
            // Braking starts when the rest would take less than _smoothSeconds at full speed. At
            // 30 characters a second and 0.75 seconds that is 22.5 characters; with 11.25 left the
            // speed is 16.5. It never brakes below a tenth of full speed, so the edge still
            // arrives.
            const float s = engine::Mathf::Clamp01(1.f - ((end - k) / cps) / _smoothSeconds);
            speed = cps - 0.9f * cps * s;
        }
        k = engine::Mathf::MoveTowards(k, end, speed * dt);
        Show(k, m, e, _numCharactersFade);
        if (k >= end) break;
        co_await engine::NextFrame();
    }
    // The count and the flag are settled before the event, so a listener can restart the revealer.
    nRevealedCharacters = AfterParagraph(e);
    isRevealing = false;
    if (IsAllRevealed()) RaiseAllRevealed();
}

void TextRevealer::ShowEverythingWithoutAnimation() {
    StopAllRoutines();
    if (_text) _text->SetText(originalString);
    isRevealing = false;
    nRevealedCharacters = static_cast<int>(_characters.size());
    RaiseAllRevealed();
}

void TextRevealer::ShowNextParagraphWithoutAnimation() {
    if (IsAllRevealed()) return;
    // A reveal cut short has not moved nRevealedCharacters yet, so this completes the current
    // paragraph instead of skipping to the next.
    StopAllRoutines();
    const int e = EndOfParagraph(nRevealedCharacters);
    Show(static_cast<float>(e), nRevealedCharacters, e, 0);
    nRevealedCharacters = AfterParagraph(e);
    isRevealing = false;
    if (IsAllRevealed()) RaiseAllRevealed();
}

bool TextRevealer::IsAllRevealed() const { return nRevealedCharacters >= static_cast<int>(_characters.size()); }

int TextRevealer::EndOfParagraph(int from) const {
    const size_t at = _characters.find(U'\n', static_cast<size_t>(std::max(from, 0)));
    if (at == std::u32string::npos) return static_cast<int>(_characters.size()) - 1;
    return static_cast<int>(at);
}

// Skipping the whole run of breaks keeps blank lines from counting as paragraphs: in "ab\n\ncd"
// the first paragraph ends at 2 and the next starts at 4.
int TextRevealer::AfterParagraph(int e) const {
    int n = e + 1;
    const int length = static_cast<int>(_characters.size());
    while (n < length && _characters[static_cast<size_t>(n)] == U'\n') ++n;
    return n;
}

void TextRevealer::Show(float k, int m, int M, int f) {
    if (_text) _text->SetText(BuildShownString(_characters, _text->color(), k, m, M, f));
}

void TextRevealer::OnStart() {
    if (!_textGiven && _text) RestartWithText(_text->text());
}

void TextRevealer::Reflect(engine::Fields& f) {
    f("AllRevealed", AllRevealed.persistent);
    f("_numCharactersFade", _numCharactersFade);
    f("_charsPerSecond", _charsPerSecond);
    f("_smoothSeconds", _smoothSeconds);
    f("_text", _text);
}

} // namespace game
