/*
 * Holds the key list once, as a macro, and expands it into the KeyCode enum, so any further
 * expansion of the list yields the same names in the same order. Two lookups declared here
 * translate between a key and its text name.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Keys the game can read. Escape doubles as the phone's back key.
#define ENGINE_KEY_CODES(X)                                                                    \
    X(None) X(Backspace) X(Tab) X(Return) X(Escape) X(Space) X(Delete) X(Insert)               \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8)  \
    X(Alpha9)                                                                                  \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R)  \
    X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                                    \
    X(UpArrow) X(DownArrow) X(RightArrow) X(LeftArrow) X(Home) X(End) X(PageUp) X(PageDown)    \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                 \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)           \
    X(KeypadEnter) X(Minus) X(Equals) X(Comma) X(Period) X(Slash) X(BackQuote)

// Values follow the list order from None = 0, so a key inserted in the middle renumbers all the
// keys after it. Count comes last and equals the number of keys.
enum class KeyCode : uint8_t {
#define ENGINE_KEY_ENUM(name) name,
    ENGINE_KEY_CODES(ENGINE_KEY_ENUM)
#undef ENGINE_KEY_ENUM
    Count
};

inline constexpr KeyCode kBackKey = KeyCode::Escape;

// "Escape", "A", "Alpha0", ...: the names the session files and debug tools use.
std::string_view KeyCodeName(KeyCode key);
// The optional lets a caller tell an unknown name from the valid key None.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

} // namespace engine
