/*
 * Answers input queries by looking up the current engine's InputSystem on every call and
 * forwarding to it. No pointer is kept between calls, so the answers follow whichever engine is
 * current. The values are those InputSystem::ApplyFrame last built, so a query made before this
 * frame's input is applied still sees the previous frame.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

const InputSystem* CurrentInput() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<InputSystem>() : nullptr;
}

// Returned by reference when there is no InputSystem, so these must outlive the call.
const std::vector<Touch> kNoTouches;
const std::string kNoText;

} // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }

const std::vector<Touch>& Input::touches() {
    const InputSystem* s = CurrentInput();
    return s ? s->touches() : kNoTouches;
}

Touch Input::GetTouch(int index) {
    const auto& list = touches();
    // With 2 touches, 0 and 1 are valid; index 2 logs an error and yields a default Touch.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error("Input.GetTouch(" + std::to_string(index) + ") with " + std::to_string(list.size()) +
                   " touches");
        return Touch{};
    }
    return list[static_cast<size_t>(index)];
}

bool Input::touchSupported() {
    const InputSystem* s = CurrentInput();
    return s && s->touchSupported();
}

// Held is already true in the frame of the press and already false in the frame of the release.
bool Input::GetMouseButton(int button) {
    const InputSystem* s = CurrentInput();
    return button == 0 && s && s->primaryHeld();
}

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = CurrentInput();
    return button == 0 && s && s->primaryDown();
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = CurrentInput();
    return button == 0 && s && s->primaryUp();
}

Vector3 Input::mousePosition() {
    const InputSystem* s = CurrentInput();
    return s ? Vector3(s->pointerPosition()) : Vector3{};
}

Vector2 Input::mouseScrollDelta() {
    const InputSystem* s = CurrentInput();
    return s ? s->scrollDelta() : Vector2{};
}

bool Input::GetKey(KeyCode key) {
    const InputSystem* s = CurrentInput();
    return s && s->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* s = CurrentInput();
    return s && s->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* s = CurrentInput();
    return s && s->GetKeyUp(key);
}

// A held primary pointer counts here but another finger alone does not, whereas anyKeyDown reacts
// to any touch that begins.
bool Input::anyKey() {
    const InputSystem* s = CurrentInput();
    return s && s->anyKey();
}

bool Input::anyKeyDown() {
    const InputSystem* s = CurrentInput();
    return s && s->anyKeyDown();
}

const std::string& Input::inputString() {
    const InputSystem* s = CurrentInput();
    return s ? s->inputString() : kNoText;
}

} // namespace engine
