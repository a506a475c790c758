/*
 * Picks the one component that answers a released back key and carries out its action. Handlers
 * join a shared stack at start or on activation, as configured. Every handler that updates sees
 * the same key release, so each must be on top and then claim the frame before it acts. Scene
 * loads are only noted at that point, and the stack runs them at the end of the frame.
 */
#include "core/backkey/ButtonBackAutohandler.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

// --- the stack ----------------------------------------------------------------------------------

ButtonBackStack& ButtonBackStack::Get() { return engine::Engine::Current().GetSystem<ButtonBackStack>(); }

// References empty themselves when their handler is destroyed, so the methods that read the top
// call this first.
void ButtonBackStack::Prune() {
    std::erase_if(handlers, [](const engine::Ref<ButtonBackAutohandler>& h) { return !h; });
}

void ButtonBackStack::Push(ButtonBackAutohandler& handler) {
    Prune();
    handlers.insert(handlers.begin(), engine::Ref<ButtonBackAutohandler>(&handler));
}

// A handler covered by a newer one keeps its place, and the answer is false.
bool ButtonBackStack::PopIfTop(ButtonBackAutohandler& handler) {
    Prune();
    if (handlers.empty() || handlers.front().Get() != &handler) return false;
    handlers.erase(handlers.begin());
    return true;
}

void ButtonBackStack::Remove(ButtonBackAutohandler& handler) {
    // Drops empty references in the same pass, so no Prune is needed.
    std::erase_if(handlers, [&](const engine::Ref<ButtonBackAutohandler>& h) { return !h || h.Get() == &handler; });
}

ButtonBackAutohandler* ButtonBackStack::Top() {
    Prune();
    return handlers.empty() ? nullptr : handlers.front().Get();
}

std::vector<ButtonBackAutohandler*> ButtonBackStack::Handlers() {
    Prune();
    std::vector<ButtonBackAutohandler*> out;
    for (auto& h : handlers) out.push_back(h.Get());
    return out;
}

// An action may bring another handler to the top, and that one's update in the same frame would
// see the same release. The remembered frame number turns it away: the first call in frame 120
// gets true, a second one false.
bool ButtonBackStack::TakeKeyPress(uint64_t frame) {
    if (_handledFrame == frame) return false;
    _handledFrame = frame;
    return true;
}

void ButtonBackStack::RunPhase(engine::FramePhase phase) {
    if (phase != engine::FramePhase::EndOfFrame || _pendingScene.empty()) return;
    // Taken out before the load starts, so a request made during the load is kept for a later
    // frame. The clear is needed because a moved-from string has no guaranteed content, and a
    // leftover name would load again.
    const std::string name = std::move(_pendingScene);
    _pendingScene.clear();
    engine::SceneLoader::LoadScene(engine(), name);
}

// --- a handler ----------------------------------------------------------------------------------

void ButtonBackAutohandler::OnStart() {
    if (activate == ButtonBackActivateAction::Start) ButtonBackStack::Get().Push(*this);
}

void ButtonBackAutohandler::OnActivate() {
    if (activate == ButtonBackActivateAction::Enable) ButtonBackStack::Get().Push(*this);
}

// With Destroy chosen, the entry stays on the stack through deactivation until OnDestroyed takes
// it off.
void ButtonBackAutohandler::OnDeactivate() {
    if (deactivate != ButtonBackDeactivateAction::Disable) return;
    if (auto* stack = scene().engine().FindSystem<ButtonBackStack>()) stack->PopIfTop(*this);
}

void ButtonBackAutohandler::OnDestroyed() {
    // Wherever it is: a dead handler left in the stack would swallow the back key on reaching the top.
    if (auto* stack = scene().engine().FindSystem<ButtonBackStack>()) stack->Remove(*this);
}

void ButtonBackAutohandler::OnUpdate() {
    if (!engine::Input::GetKeyUp(engine::kBackKey)) return;
    ButtonBackStack& stack = ButtonBackStack::Get();
    // The order matters: a handler lower down fails the first test and so cannot use up the
    // frame's press before the top one gets its turn.
    if (stack.Top() != this || !stack.TakeKeyPress(engine::Time::frameCount())) return;
    TestActionNow();
}

// Acts at once, looking at neither the key nor the stack. An action whose object or name is not
// set does nothing.
void ButtonBackAutohandler::TestActionNow() {
    switch (pressedAction) {
        case ButtonBackPressedAction::Enable:
            if (actionParameterObj) actionParameterObj->SetActive(true);
            break;
        case ButtonBackPressedAction::Disable:
            if (actionParameterObj) actionParameterObj->SetActive(false);
            break;
        case ButtonBackPressedAction::Destroy:
            scene().Destroy(gameObject());
            break;
        case ButtonBackPressedAction::LoadScene:
            // A second request before the end of the frame replaces this one.
            if (!actionParameterStr.empty()) ButtonBackStack::Get().RequestSceneLoad(actionParameterStr);
            break;
        case ButtonBackPressedAction::QuitFromGame:
            engine::Engine::Current().Quit();
            break;
        case ButtonBackPressedAction::Nothing:
            break;
        case ButtonBackPressedAction::RunCustomFunc:
            if (actionParameterObj && !actionParameterStr.empty()) engine::InvokeMethod(*actionParameterObj, actionParameterStr);
            break;
    }
}

void ButtonBackAutohandler::Reflect(engine::Fields& f) {
    f("activate", activate);
    f("deactivate", deactivate);
    f("pressedAction", pressedAction);
    f("actionParameterObj", actionParameterObj);
    f("actionParameterStr", actionParameterStr);
}

} // namespace game
