/*
 * Runs a layered state machine over a shared, read-only controller; the parameter values and each
 * layer's state, time and fade live here. Each tick, Update takes the layers in order, and
 * UpdateLayer alternates between taking transitions, advancing time and firing events until the
 * frame's time is spent. Hooks and event handlers are game code that may destroy the animator,
 * swap the controller or change state in mid-update. _controllerSerial and each layer's serial
 * reveal such changes, and the loops stop when they differ. Time is counted in passes of the
 * state, so 2.25 is a quarter into the third pass.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/SafeCall.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A static object, so that name() can return a reference when there is no state.
const std::string kAnimatorNoStateName;
// Transitions one layer may take in one frame: enough for chains, a stop for cycles of
// transitions whose conditions all hold.
constexpr int kAnimatorMaxSwitchesPerFrame = 8;
// Passes of a looping state whose events one frame fires; a longer frame skips the oldest.
constexpr double kAnimatorMaxPassesPerFrame = 256.0;

const char* AnimatorTypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// The cast holds because OnActivate registers this function with an Animator.
void TickAnimator(Component& c, float dt) { static_cast<Animator&>(c).Update(dt); }

} // namespace

const std::string& AnimatorStateInfo::name() const { return state ? state->name : kAnimatorNoStateName; }

// --- controller ---------------------------------------------------------------------------

bool Animator::SetControllerPath(std::string_view path) {
    std::string owned(path);  // `path` may be our own field's text, which the next line replaces
    _controllerPath = TextAssetRef(owned);
    std::shared_ptr<const AnimatorController> c = scene().engine().GetSystem<AnimationSystem>().LoadController(owned);
    // After a failed load the previous controller keeps running, although _controllerPath already
    // names the new file.
    if (!c) return false;
    SetController(std::move(c));
    return true;
}

// Swaps the controller and rebuilds the values and layers from it. Enter hooks do not run here;
// EnsureEntered runs them in a later update for layers not yet marked as entered.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // The states being left say so first.
    for (int i = 0; i < layerCount(); ++i) {
        if (_layers[static_cast<size_t>(i)].entered) RunHooks(i, false);
    }
    // Old values are gathered by name before the controller goes, since the index of a parameter
    // may differ in the new one.
    std::unordered_map<std::string, std::pair<AnimatorParameterType, Value>> kept;
    if (_controller) {
        for (size_t i = 0; i < _controller->parameters().size() && i < _values.size(); ++i) {
            const AnimatorParameter& p = _controller->parameters()[i];
            kept[p.name] = {p.type, _values[i]};
        }
    }
    _controller = std::move(controller);
    // Tells an update or state change further up the call stack that its layer references and
    // indexes are stale.
    ++_controllerSerial;
    // Problems are reported afresh for the new controller.
    _warned.clear();
    _values.clear();
    _layers.clear();
    if (!_controller) return;
    for (const AnimatorParameter& p : _controller->parameters()) {
        Value v;
        // All three defaults are copied; the parameter's type decides which one is read later.
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        auto it = kept.find(p.name);
        // A value carries over only if the type matches too: a float "Speed" at 2.5 stays 2.5 if
        // the new "Speed" is a float, but starts at its default if it is an int. Triggers still
        // set carry over in the same way.
        if (it != kept.end() && it->second.first == p.type) v = it->second.second;
        _values.push_back(v);
    }
    for (const AnimatorLayer& l : _controller->layers()) {
        LayerRun run;
        run.state = l.defaultState;
        run.weight = l.defaultWeight;
        _layers.push_back(run);
    }
}

// --- parameters ---------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    // Game code sets parameters every frame: one line per problem is enough.
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
    _warned.push_back(key);
    Log::Warning("Animator on '" + gameObject().GetName() + "': " + message);
}

// Finds a parameter and checks its type; -1 means the caller must do nothing. The index serves
// both parameters() and _values, because SetController fills _values in parameter order.
int Animator::Param(std::string_view name, AnimatorParameterType type, const char* use) const {
    if (!_controller) return -1;  // the missing controller was reported when it failed to load
    const int i = _controller->FindParameter(name);
    const AnimatorParameter* p = i >= 0 ? &_controller->parameters()[static_cast<size_t>(i)] : nullptr;
    if (p && p->type == type) return i;
    const std::string n(name);
    if (p) {
        // The key includes the use, so SetFloat and GetFloat on the same int parameter each log
        // one line, while a missing parameter logs one line for all its uses.
        WarnOnce(n + "/" + use, "parameter '" + n + "' is a " + AnimatorTypeName(p->type) + ", not a " +
                                    AnimatorTypeName(type) + " (" + use + ")");
    } else {
        WarnOnce(n, "no parameter '" + n + "' (" + use + ")");
    }
    return -1;
}

// Resolves the hash to a name and goes through Param, so both kinds of lookup share the type check
// and its warnings.
int Animator::ParamById(int id, AnimatorParameterType type, const char* use) const {
    if (!_controller) return -1;
    const int i = _controller->FindParameterByHash(id);
    if (i < 0) {
        WarnOnce("#" + std::to_string(id), "no parameter with id " + std::to_string(id) + " (" + use + ")");
        return -1;
    }
    return Param(_controller->parameters()[static_cast<size_t>(i)].name, type, use);
}

// Like the other setters, it changes nothing when the name or type does not match; the value is
// first looked at by transitions in the next layer update.
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) _values[static_cast<size_t>(i)].f = value;
}
void Animator::SetFloat(int id, float value) {
    if (int i = ParamById(id, AnimatorParameterType::Float, "SetFloat"); i >= 0) _values[static_cast<size_t>(i)].f = value;
}
// The getters give 0 or false when the lookup fails, which looks the same as a real 0 or false;
// HasParameter tells whether the name exists.
float Animator::GetFloat(std::string_view name) const {
    const int i = Param(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? _values[static_cast<size_t>(i)].f : 0.f;
}
float Animator::GetFloat(int id) const {
    const int i = ParamById(id, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? _values[static_cast<size_t>(i)].f : 0.f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) _values[static_cast<size_t>(i)].i = value;
}
void Animator::SetInteger(int id, int value) {
    if (int i = ParamById(id, AnimatorParameterType::Int, "SetInteger"); i >= 0) _values[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Param(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? _values[static_cast<size_t>(i)].i : 0;
}
int Animator::GetInteger(int id) const {
    const int i = ParamById(id, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? _values[static_cast<size_t>(i)].i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) _values[static_cast<size_t>(i)].b = value;
}
void Animator::SetBool(int id, bool value) {
    if (int i = ParamById(id, AnimatorParameterType::Bool, "SetBool"); i >= 0) _values[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Param(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && _values[static_cast<size_t>(i)].b;
}
bool Animator::GetBool(int id) const {
    const int i = ParamById(id, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && _values[static_cast<size_t>(i)].b;
}
// A trigger is a bool that stays set until a transition conditioned on it is taken or ResetTrigger
// clears it, so it can wait over many frames.
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) _values[static_cast<size_t>(i)].b = true;
}
void Animator::SetTrigger(int id) {
    if (int i = ParamById(id, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) _values[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) _values[static_cast<size_t>(i)].b = false;
}
void Animator::ResetTrigger(int id) {
    if (int i = ParamById(id, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) _values[static_cast<size_t>(i)].b = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Param(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && _values[static_cast<size_t>(i)].b;
}
// Logs nothing and ignores the type, so it suits optional parameters.
bool Animator::HasParameter(std::string_view name) const { return _controller && _controller->FindParameter(name) >= 0; }

// --- layers and state ---------------------------------------------------------------------

std::string Animator::GetLayerName(int layer) const {
    if (!_controller || layer < 0 || layer >= layerCount()) return {};
    return _controller->layers()[static_cast<size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
    if (!_controller) return -1;
    for (int i = 0; i < layerCount(); ++i) {
        if (_controller->layers()[static_cast<size_t>(i)].name == name) return i;
    }
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.f;
    return _layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Log::Warning("Animator on '" + gameObject().GetName() + "': no layer " + std::to_string(layer));
        return;
    }
    // Clamped to 0..1, so 1.5 becomes 1; NaN and infinities become 0, because clamp would let NaN
    // through.
    _layers[static_cast<size_t>(layer)].weight = std::isfinite(weight) ? std::clamp(weight, 0.f, 1.f) : 0.f;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    info.layer = layer;
    if (!_controller || layer < 0 || layer >= layerCount()) return info;
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    // Points into the controller's own data, so the info must not be used after that controller is
    // released. For a bad layer this line is not reached.
    info.state = &_controller->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    // Not wrapped for looping states: the whole part counts finished passes.
    info.normalizedTime = static_cast<float>(run.time);
    return info;
}

// True while the fade set by EnterState is still being counted down in UpdateLayer; the new state
// is already the current one by then.
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && _layers[static_cast<size_t>(layer)].transitionLeft > 0.f;
}

// --- hooks --------------------------------------------------------------------------------

uint64_t Animator::AddHook(OwnerRef owner, std::string_view state, StateHook onEnter, StateHook onExit) {
    // An owner that is already gone gets 0 and no hook.
    if (!owner.alive()) return 0;
    Hook h;
    h.id = _nextHook++;
    h.owner = std::move(owner);
    h.state = std::string(state);
    h.onEnter = std::move(onEnter);
    h.onExit = std::move(onExit);
    _hooks.push_back(std::move(h));
    return _hooks.back().id;
}

void Animator::RemoveStateHook(uint64_t id) {
    std::erase_if(_hooks, [id](const Hook& h) { return h.id == id; });
}

// Calls the enter or exit hooks that match the layer's current state, so exit hooks must run
// before the state changes and enter hooks after it.
void Animator::RunHooks(int layer, bool enter) {
    std::erase_if(_hooks, [](const Hook& h) { return !h.owner.alive(); });
    if (_hooks.empty()) return;
    const std::shared_ptr<const AnimatorController> keep = _controller;  // a hook may swap it
    // Taken once, so each hook is told of the same state even if an earlier one changes it.
    const AnimatorStateInfo info = GetCurrentStateInfo(layer);
    // Copies are called, because a hook may add or remove hooks and so move the entries of _hooks.
    // One removed by an earlier hook in the same round therefore still runs.
    std::vector<Hook> due;
    for (const Hook& h : _hooks) {
        // A hook with an empty state name matches every state.
        if ((h.state.empty() || h.state == info.name()) && (enter ? h.onEnter : h.onExit)) due.push_back(h);
    }
    for (const Hook& h : due) {
        // An earlier hook may have destroyed this owner since the list was swept.
        if (!h.owner.alive()) continue;
        const StateHook& fn = enter ? h.onEnter : h.onExit;
        SafeCall(h.owner.object(), enter ? "state enter hook" : "state exit hook", [&] { fn(info); });
    }
}

// --- transitions --------------------------------------------------------------------------

bool Animator::Holds(const AnimatorCondition& c) const {
    // The index is used unchecked, so conditions must name parameters of the current controller.
    const Value& v = _values[static_cast<size_t>(c.parameter)];
    const bool isInt = _controller->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
    case AnimatorConditionMode::If: return v.b;
    case AnimatorConditionMode::IfNot: return !v.b;
    // Greater and Less are strict: with a threshold of 5, a value of 5 satisfies neither. Ints are
    // compared as floats.
    case AnimatorConditionMode::Greater: return number > c.threshold;
    case AnimatorConditionMode::Less: return number < c.threshold;
    case AnimatorConditionMode::Equals: return number == c.threshold;
    case AnimatorConditionMode::NotEquals: return number != c.threshold;
    }
    return false;
}

// All conditions must hold; a transition without conditions holds at once, so only its exit time,
// if it has one, delays it.
bool Animator::Holds(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        if (!Holds(c)) return false;
    }
    return true;
}

// Finds a transition that can be taken now, without advancing time. Any-state transitions come
// before the state's own, and within each list the first that holds wins.
const AnimatorTransition* Animator::FindInstantTransition(int layer) const {
    const AnimatorLayer& def = _controller->layers()[static_cast<size_t>(layer)];
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        // Skipping the current state keeps a bool that stays true from restarting it over and
        // over. Exit times of any-state transitions are not looked at.
        if (t.destination != run.state && Holds(t)) return &t;
    }
    const AnimatorState& st = def.states[static_cast<size_t>(run.state)];
    for (const AnimatorTransition& t : st.transitions) {
        if (!Holds(t)) continue;
        if (!t.hasExitTime) return &t;
        // Past a one-off exit time the transition may go whenever its conditions come true; a
        // looping state's exit point comes round once a pass and is met while advancing.
        const bool oneOff = !st.loop || st.length <= 0.f || t.exitTime >= 1.f;
        // Examples: a one-shot state at 0.9 with exit time 0.8 may leave now. A looping state with
        // exit time 0.8 waits for FindExitTransition, while one with exit time 1.5 may leave at
        // any moment once its total time has reached 1.5.
        if (oneOff && run.time >= t.exitTime) return &t;
    }
    return nullptr;
}

// Finds the earliest exit point passed between from and to and stores it in at, which is left
// alone when there is none. A point equal to from counts only in a freshly entered state;
// otherwise the previous step already dealt with it.
const AnimatorTransition* Animator::FindExitTransition(int layer, double from, double to, double& at) const {
    const AnimatorLayer& def = _controller->layers()[static_cast<size_t>(layer)];
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    const AnimatorState& st = def.states[static_cast<size_t>(run.state)];
    const AnimatorTransition* best = nullptr;
    for (const AnimatorTransition& t : st.transitions) {
        if (!t.hasExitTime || !Holds(t)) continue;
        double point = t.exitTime;
        if (st.loop && st.length > 0.f && t.exitTime < 1.f) {
            // The exit point of the current pass, or of the next if that is behind: from 2.5 to
            // 3.3 with exit time 0.25, 2.25 is past, so 3.25 is tried and met.
            point = std::floor(from) + t.exitTime;
            if (point < from || (point == from && !run.fresh)) point += 1.0;
        } else if (point < from || (point == from && !run.fresh)) {
            continue;
        }
        // The strict comparison leaves a tie to the transition listed first.
        if (point <= to && (!best || point < at)) {
            best = &t;
            at = point;
        }
    }
    return best;
}

// Triggers are cleared before EnterState, because its hooks may set them again for the next
// transition or swap the controller and rebuild _values.
void Animator::TakeTransition(int layer, const AnimatorTransition& t) {
    // The triggers it needed are used up by taking it.
    for (const AnimatorCondition& c : t.conditions) {
        if (_controller->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
            _values[static_cast<size_t>(c.parameter)].b = false;
        }
    }
    EnterState(layer, t.destination, t.offset, t.duration);
}

void Animator::EnsureEntered(int layer) {
    LayerRun& run = _layers[static_cast<size_t>(layer)];
    if (run.entered) return;
    // Marked before the hooks run: they may rebuild _layers, after which run must not be touched,
    // and a nested state change then knows that this state was entered.
    run.entered = true;
    RunHooks(layer, true);
}

// The one place where a layer changes state. Exit hooks still see the old state and enter hooks
// the new one; entering the current state again restarts it and runs both.
void Animator::EnterState(int layer, int state, double normalizedTime, float fade) {
    const uint64_t controller = _controllerSerial;
    if (_layers[static_cast<size_t>(layer)].entered) RunHooks(layer, false);
    if (controller != _controllerSerial || layer >= layerCount()) return;  // an exit hook swapped the controller
    // Fetched only after the exit hooks, which could have rebuilt _layers.
    LayerRun& run = _layers[static_cast<size_t>(layer)];
    run.state = state;
    run.time = normalizedTime;
    // Lets events and exit points that lie exactly at the start time count once.
    run.fresh = true;
    run.transitionLeft = fade;
    run.entered = true;
    // Tells a FireEvents loop further up the stack that its state was left, even when the same
    // state was entered again.
    ++run.serial;
    RunHooks(layer, true);
}

// Shared by Play and CrossFade, with use as the wording for the log. A negative layer searches the
// layers in order and takes the first that has the state.
bool Animator::Goto(std::string_view state, int layer, float normalizedTime, float fade, const char* use) {
    if (!_controller) {
        Log::Error("Animator on '" + gameObject().GetName() + "' has no controller to " + use + " '" +
                   std::string(state) + "'");
        return false;
    }
    int found = -1, target = -1;
    for (int i = 0; i < layerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        found = _controller->FindState(i, state);
        if (found >= 0) {
            target = i;
            break;
        }
    }
    if (found < 0) {
        Log::Error("Animator on '" + gameObject().GetName() + "': no state '" + std::string(state) + "'" +
                   (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()) + " to " + use);
        return false;
    }
    const std::shared_ptr<const AnimatorController> keep = _controller;
    // The start is held to 0..1 and a negative fade becomes 0. The true below means that the state
    // was found: an exit hook that swaps the controller still cancels the entry.
    EnterState(target, found, std::clamp(normalizedTime, 0.f, 1.f), std::max(fade, 0.f));
    return true;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    return Goto(state, layer, normalizedTime, 0.f, "play");
}

bool Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    return Goto(state, layer, normalizedTime, duration, "cross-fade to");
}

// --- time ---------------------------------------------------------------------------------

void Animator::FireEvent(const AnimationEvent& e) {
    MethodArg arg;
    switch (e.arg) {
    case AnimationEvent::Arg::None: break;
    case AnimationEvent::Arg::Int: arg = MethodArg(e.intParameter); break;
    case AnimationEvent::Arg::Float: arg = MethodArg(e.floatParameter); break;
    case AnimationEvent::Arg::String: arg = MethodArg(e.stringParameter); break;
    }
    InvokeMethod(gameObject(), e.name, arg);
    // The invoked method may have destroyed this component, so its own listeners are told only if
    // it is still alive.
    if (IsAlive()) OnAnimationEvent.Invoke(e);
}

// Fires the events after from and up to to, in time order. False means that a handler destroyed
// the animator, swapped the controller or changed this layer's state, so the caller must stop
// without writing the layer's time.
bool Animator::FireEvents(int layer, double from, double to) {
    LayerRun& run = _layers[static_cast<size_t>(layer)];
    const bool fresh = run.fresh;
    // Cleared even when nothing fires, so FindExitTransition has to look at the flag before this
    // call.
    run.fresh = false;
    const AnimatorState& st = _controller->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    // Layers above the first are silent at zero weight; layer 0 fires whatever its weight.
    if (st.events.empty() || to < from || (layer != 0 && run.weight <= 0.f)) return true;
    const uint64_t controller = _controllerSerial, serial = run.serial;
    const bool looping = st.loop && st.length > 0.f;
    // For a loop from 1.9 to 3.2, passes 1 to 3 are walked: an event at 0.5 is behind at 1.5,
    // fires at 2.5 and is not yet due at 3.5.
    double firstPass = looping ? std::floor(from) : 0.0;
    const double lastPass = looping ? std::floor(to) : 0.0;
    // A step from 0 to 1000 starts at pass 744.
    if (lastPass - firstPass > kAnimatorMaxPassesPerFrame) firstPass = lastPass - kAnimatorMaxPassesPerFrame;
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        for (const AnimationEvent& e : st.events) {
            const double at = pass + e.time;
            // Stopping here relies on the state's events being sorted by time.
            if (at > to) break;
            // An event exactly at from fired in the previous step, unless the state is fresh.
            if (at < from || (at == from && !fresh)) continue;
            // Handlers see the time of their own event.
            _layers[static_cast<size_t>(layer)].time = at;
            FireEvent(e);
            // The order matters: the controller is compared before _layers is indexed, since a
            // swap may leave fewer layers.
            if (!IsAlive() || controller != _controllerSerial || _layers[static_cast<size_t>(layer)].serial != serial) {
                return false;
            }
        }
    }
    return true;
}

// Advances one layer by dt seconds, already scaled by the animator's speed. One frame may cross
// several states, so the unspent time is carried along in remaining.
void Animator::UpdateLayer(int layer, double dt) {
    const uint64_t controller = _controllerSerial;
    EnsureEntered(layer);
    if (!IsAlive() || controller != _controllerSerial) return;
    {
        LayerRun& run = _layers[static_cast<size_t>(layer)];
        // Counted down before any transition, so a fade begun in this frame keeps its full length.
        // The reference stays in this block because later calls may rebuild _layers.
        run.transitionLeft = std::max(0.f, run.transitionLeft - static_cast<float>(dt));
    }
    double remaining = dt;
    int switches = 0;
    while (IsAlive() && controller == _controllerSerial) {
        // Looked for again after each switch and before time is checked, so these transitions work
        // even with a step of 0.
        if (const AnimatorTransition* t = FindInstantTransition(layer)) {
            // Once eight switches are used up, the layer stays in its state and the rest of the
            // frame's time is dropped.
            if (switches++ >= kAnimatorMaxSwitchesPerFrame) return;
            TakeTransition(layer, *t);
            continue;
        }
        if (remaining <= 0.0) return;
        const LayerRun& run = _layers[static_cast<size_t>(layer)];
        const AnimatorState& st =
            _controller->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
        const double from = run.time;
        if (st.length <= 0.f) {
            // A state without length is over as soon as it starts; only a transition goes on.
            const double to = std::max(from, 1.0);
            if (!FireEvents(layer, from, to)) return;
            _layers[static_cast<size_t>(layer)].time = to;
            // If one is ready, the loop takes it at its top with remaining untouched, since this
            // state used no time.
            if (!FindInstantTransition(layer)) return;
            continue;
        }
        const double rate = static_cast<double>(st.speed) / st.length;  // passes a second
        // A state with zero or negative speed stands still: no events and no exit points, though
        // the instant transitions above still apply.
        if (rate <= 0.0) return;
        const double to = from + remaining * rate;
        double at = 0.0;
        if (const AnimatorTransition* t = FindExitTransition(layer, from, to, at)) {
            // Up to the exit point in this state, the rest of the frame in the next.
            if (!FireEvents(layer, from, at)) return;
            _layers[static_cast<size_t>(layer)].time = at;
            // Passes are turned back into seconds. With length 2 and speed 1 the rate is 0.5; from
            // 0.9 with 0.4 s left, an exit at 1.0 uses 0.2 s and leaves 0.2 s for the next state.
            remaining = std::max(0.0, remaining - (at - from) / rate);
            if (switches++ >= kAnimatorMaxSwitchesPerFrame) return;
            TakeTransition(layer, *t);
            continue;
        }
        if (!FireEvents(layer, from, to)) return;
        _layers[static_cast<size_t>(layer)].time = to;
        return;
    }
}

void Animator::Update(float dt) {
    // Negative and NaN steps are refused, but 0 goes on, so that instant transitions are still
    // taken.
    if (!_controller || !(dt >= 0.f)) return;
    const std::shared_ptr<const AnimatorController> keep = _controller;  // events may swap it
    const uint64_t controller = _controllerSerial;
    const double step = static_cast<double>(dt) * _speed;
    for (int i = 0; i < layerCount(); ++i) {
        // After a swap the new controller's layers wait for the next update.
        if (!IsAlive() || controller != _controllerSerial) return;
        UpdateLayer(i, step);
    }
}

// --- engine -------------------------------------------------------------------------------

void Animator::OnCreate() {
    // A controller already set by code wins over the stored path.
    if (!_controller && !_controllerPath.empty()) SetControllerPath(_controllerPath.path);
}

void Animator::OnActivate() { scene().engine().GetSystem<AnimationSystem>().Add(*this, &TickAnimator); }

// Only the ticking stops; states, times and parameters stay, so the layers go on from there when
// it wakes.
void Animator::OnDeactivate() {
    if (auto* system = scene().engine().FindSystem<AnimationSystem>()) system->Remove(*this);
}

void Animator::Reflect(Fields& f) {
    // The field holds the file's path, not the parsed controller; values and layer states are not
    // listed here.
    f("_controller", _controllerPath);
    f("_speed", _speed);
}

} // namespace engine
