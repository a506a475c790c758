#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class ButtonBackAutohandler;

// The back-key stack: the newest handler on top answers the back key (Escape on the desktop).
// It belongs to the engine context, so it lives across scene loads and never across tests.
class ButtonBackStack : public engine::EngineSystem {
public:
    static ButtonBackStack& Get();

    void Push(ButtonBackAutohandler& handler);
    // Removes the handler when it is on top.
    bool PopIfTop(ButtonBackAutohandler& handler);
    // Removes the handler wherever it is.
    void Remove(ButtonBackAutohandler& handler);
    // The newest handler that still exists, or null.
    ButtonBackAutohandler* Top();
    // Handlers that still exist, top first.
    std::vector<ButtonBackAutohandler*> Handlers();

    // One back-key press runs one action, whatever that action does to the stack.
    bool TakeKeyPress(uint64_t frame);
    // A scene load waits for the end of the frame: the scene is not torn down under its updates.
    void RequestSceneLoad(std::string name) { _pendingScene = std::move(name); }

    void RunPhase(engine::FramePhase phase) override;

private:
    void Prune();

    std::vector<engine::Ref<ButtonBackAutohandler>> handlers;  // top first
    uint64_t _handledFrame = ~0ull;
    std::string _pendingScene;
};

// Puts itself on the back-key stack and, while it is on top, does its action when the back key
// is released: show, hide or destroy an object, load a scene, quit, or call a method by name.
// It is the only way the game quits itself.
class ButtonBackAutohandler : public engine::Component {
public:
    enum class ButtonBackActivateAction { Start = 0, Enable = 1 };
    enum class ButtonBackDeactivateAction { Destroy = 0, Disable = 1 };
    enum class ButtonBackPressedAction {
        Enable = 0,
        Disable = 1,
        Destroy = 2,
        LoadScene = 3,
        QuitFromGame = 4,
        Nothing = 5,
        RunCustomFunc = 6
    };

    void TestActionNow();

    // engine
    void OnStart() override;
    void OnActivate() override;
    void OnUpdate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

    ButtonBackActivateAction activate = ButtonBackActivateAction::Start;
    ButtonBackDeactivateAction deactivate = ButtonBackDeactivateAction::Destroy;
    ButtonBackPressedAction pressedAction = ButtonBackPressedAction::Enable;
    engine::Ref<engine::GameObject> actionParameterObj;
    std::string actionParameterStr;
};

} // namespace game

template <>
struct engine::EnumNames<game::ButtonBackAutohandler::ButtonBackActivateAction> {
    using A = game::ButtonBackAutohandler::ButtonBackActivateAction;
    static constexpr engine::EnumEntry<A> entries[] = {{A::Start, "Start"}, {A::Enable, "Enable"}};
};

template <>
struct engine::EnumNames<game::ButtonBackAutohandler::ButtonBackDeactivateAction> {
    using D = game::ButtonBackAutohandler::ButtonBackDeactivateAction;
    static constexpr engine::EnumEntry<D> entries[] = {{D::Destroy, "Destroy"}, {D::Disable, "Disable"}};
};

template <>
struct engine::EnumNames<game::ButtonBackAutohandler::ButtonBackPressedAction> {
    using P = game::ButtonBackAutohandler::ButtonBackPressedAction;
    static constexpr engine::EnumEntry<P> entries[] = {{P::Enable, "Enable"},
                                                       {P::Disable, "Disable"},
                                                       {P::Destroy, "Destroy"},
                                                       {P::LoadScene, "LoadScene"},
                                                       {P::QuitFromGame, "QuitFromGame"},
                                                       {P::Nothing, "Nothing"},
                                                       {P::RunCustomFunc, "RunCustomFunc"}};
};
