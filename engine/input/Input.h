#pragma once
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector.h"

namespace engine {

// What the player is doing this frame, read from the current engine's InputSystem. Everything
// reads as idle when there is no engine or nothing was injected.
class Input {
public:
    // touches (all pointers, the mouse included as finger 0), in the order they began
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();

    // the primary pointer (pointer 0: the mouse, or the first finger); only button 0 exists
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Last known position of the primary pointer, hovering included (z is 0).
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();

    // keys; down and up edges last exactly one frame
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // A key or a pointer went down this frame.
    static bool anyKeyDown();
    static const std::string& inputString();
};

} // namespace engine
