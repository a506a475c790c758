#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace engine {

enum class InputEventType : uint8_t {
    PointerDown,
    PointerMove,    // also a hovering mouse: it moves the primary pointer without a touch
    PointerUp,
    PointerCancel,  // the system took the pointer away (focus lost, gesture stolen)
    Wheel,
    KeyDown,        // a repeated down while held is a repeat: no new edge
    KeyUp,
    Text,           // UTF-8 text typed this frame
    Focus,
};

// One thing the player did, as the window (or a test, or a replay) hands it to the InputSystem.
// Positions are screen pixels, y-up from the bottom left. Pointer 0 is the primary pointer (the
// mouse on desktop); further ids are further fingers.
struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    int pointerId = 0;
    Vector2 position;   // pointer events
    Vector2 scroll;     // wheel: steps in x and y (positive y scrolls up)
    KeyCode key = KeyCode::None;
    std::string text;
    bool focused = true;

    // building
    static InputEvent PointerDown(int id, Vector2 position);
    static InputEvent PointerMove(int id, Vector2 position);
    static InputEvent PointerUp(int id, Vector2 position);
    static InputEvent PointerCancel(int id, Vector2 position);
    static InputEvent Wheel(Vector2 scroll);
    static InputEvent KeyDown(KeyCode key);
    static InputEvent KeyUp(KeyCode key);
    static InputEvent Text(std::string utf8);
    static InputEvent Focus(bool focused);

    bool IsPointer() const noexcept { return type <= InputEventType::PointerCancel; }

    // One line of text without spaces inside fields, e.g. "down 0 120.5 300", "key-down Escape",
    // "text h%C3%A9llo%20there" (whitespace, '%' and control bytes are percent-escaped).
    // Floats are written in the shortest form that reads back exactly.
    std::string ToLine() const;
    // The event a line describes, or nothing (with the reason in *error) for a malformed line.
    static std::optional<InputEvent> FromLine(std::string_view line, std::string* error = nullptr);

    // Same event: the fields its type uses are equal (positions exactly).
    friend bool operator==(const InputEvent& a, const InputEvent& b);
};

} // namespace engine
