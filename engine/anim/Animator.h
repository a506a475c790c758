#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetRef.h"
#include "engine/rx/Event.h"
#include "engine/rx/Owner.h"
#include "engine/scene/Component.h"

namespace engine {

// Where one layer of an animator is: its state and how far through it.
struct AnimatorStateInfo {
    const AnimatorState* state = nullptr;  // null without a controller
    int layer = 0;
    float normalizedTime = 0.f;            // passes so far: 2.25 is a quarter into the third pass

    const std::string& name() const;
    int nameHash() const noexcept { return state ? state->hash : 0; }
    float length() const noexcept { return state ? state->length : 0.f; }
    bool loop() const noexcept { return state && state->loop; }
    bool IsName(std::string_view n) const noexcept { return state && state->name == n; }
};

// Runs the state machine of an AnimatorController: parameters set by the game drive transitions
// between named states; each state's clip events reach the game at their normalised times,
// exactly once per pass and in order, however long a frame is (the game's work states wait for
// them). An event calls the method of its name on this object's components (their method tables)
// and raises OnAnimationEvent. Disabling the animator pauses it and keeps its state.
class Animator : public Component {
public:
    using StateHook = std::function<void(const AnimatorStateInfo&)>;

    // controller
    // Loads the controller file (a text asset, e.g. "Animators/Character"); false (logged) when it
    // is missing or broken. Parameters with the same name and type keep their values.
    bool SetControllerPath(std::string_view path);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const noexcept { return _controller; }

    // parameters, by name or by StringToHash id (unknown names are warned about and ignored)
    static int StringToHash(std::string_view name) { return AnimatorController::StringToHash(name); }
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    // A trigger stays set until a transition that needs it is taken (or it is reset).
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // playback
    float speed() const noexcept { return _speed; }
    void SetSpeed(float speed) { _speed = speed < 0.f ? 0.f : speed; }
    // Goes to a state at once; layer -1 is the first layer that has it. False (logged) when none does.
    bool Play(std::string_view state, int layer = -1, float normalizedTime = 0.f);
    // Like Play, with a cross-fade of `duration` seconds (IsInTransition meanwhile).
    bool CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = 0.f);
    // Advances every layer by dt seconds times speed; the animation phase calls it each frame.
    void Update(float dt);

    // layers
    int layerCount() const noexcept { return static_cast<int>(_layers.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    // Clamped to 0..1. A layer at weight 0 keeps running its states but its clips raise no events.
    void SetLayerWeight(int layer, float weight);

    // state
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // clip events and state hooks
    Event<const AnimationEvent&> OnAnimationEvent;
    // Calls onEnter / onExit when a layer enters or leaves `state` ("" for every state), like a
    // behaviour on that state; the hook ends with its owner. Returns an id for RemoveStateHook.
    template <class C>
    uint64_t AddStateHook(const C* owner, std::string_view state, StateHook onEnter, StateHook onExit = {}) {
        return AddHook(OwnerRef::Of(owner), state, std::move(onEnter), std::move(onExit));
    }
    void RemoveStateHook(uint64_t id);

    // engine
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(Fields& f) override;

private:
    struct Value {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = 0;
        double time = 0.0;          // normalised; grows past 1
        bool entered = false;       // the enter hooks of `state` ran
        bool fresh = true;          // events at the very start of the state are still due
        float weight = 1.f;
        float transitionLeft = 0.f; // seconds of cross-fade to go
        uint64_t serial = 0;        // bumped on every change of state
    };
    struct Hook {
        uint64_t id = 0;
        OwnerRef owner;
        std::string state;
        StateHook onEnter, onExit;
    };

    uint64_t AddHook(OwnerRef owner, std::string_view state, StateHook onEnter, StateHook onExit);
    void WarnOnce(const std::string& key, const std::string& message) const;
    int Param(std::string_view name, AnimatorParameterType type, const char* use) const;
    int ParamById(int id, AnimatorParameterType type, const char* use) const;
    bool Holds(const AnimatorCondition& c) const;
    bool Holds(const AnimatorTransition& t) const;
    const AnimatorTransition* FindInstantTransition(int layer) const;
    const AnimatorTransition* FindExitTransition(int layer, double from, double to, double& at) const;
    void TakeTransition(int layer, const AnimatorTransition& t);
    void EnterState(int layer, int state, double normalizedTime, float fade);
    void EnsureEntered(int layer);
    void RunHooks(int layer, bool enter);
    // Fires the events of the layer's state in (from, to]; false when the animator changed under
    // it (destroyed, another state, another controller) and the layer must stop for this frame.
    bool FireEvents(int layer, double from, double to);
    void FireEvent(const AnimationEvent& e);
    void UpdateLayer(int layer, double dt);
    bool Goto(std::string_view state, int layer, float normalizedTime, float fade, const char* use);

    TextAssetRef _controllerPath;
    float _speed = 1.f;
    std::shared_ptr<const AnimatorController> _controller;
    uint64_t _controllerSerial = 0;
    std::vector<Value> _values;
    std::vector<LayerRun> _layers;
    std::vector<Hook> _hooks;
    uint64_t _nextHook = 1;
    mutable std::vector<std::string> _warned;  // parameter problems already reported
};

} // namespace engine
