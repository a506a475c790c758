#pragma once
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"

namespace game {

// Sits on the animated model and turns the clip events of its animator into plain events, so the
// work states, the animation driver and the prop activator can listen without knowing the clips.
class AnimationActionHandler : public engine::Component {
public:
    // events, raised by the clip events of the same name
    engine::Event<> OnAction;
    engine::Event<> OnStartAction;
    engine::Event<> OnFinalAction;
    engine::Event<int> OnPropActivation;
    engine::Event<int> OnPropDeactivation;
    engine::Event<> OnCollectAction;
    engine::Event<> OnBringBackAction;

    // clip events (called by name by the animator)
    void Action() { OnAction.Invoke(); }
    void StartAction() { OnStartAction.Invoke(); }
    void FinalAction() { OnFinalAction.Invoke(); }
    void ActivateProp(int index) { OnPropActivation.Invoke(index); }
    void DeactivateProp(int index) { OnPropDeactivation.Invoke(index); }
    void CollectAction() { OnCollectAction.Invoke(); }
    void BringBackAction() { OnBringBackAction.Invoke(); }

    // engine
    void Reflect(engine::Fields& f) override;
};

} // namespace game
