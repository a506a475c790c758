#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// "if" (a bool is true, a trigger is set), "ifNot", and the comparisons of numbers.
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;
};

struct AnimatorTransition {
    int destination = -1;  // a state of the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;  // normalised time of the source state it waits for
    float duration = 0.f;  // seconds of cross-fade
    float offset = 0.f;    // normalised time the destination starts at
};

// A point of a state's clip where the game is told something happens ("Action", "BringBackAction").
struct AnimationEvent {
    enum class Arg : uint8_t { None, Int, Float, String };

    float time = 0.f;  // normalised, 0..1
    std::string name;
    Arg arg = Arg::None;  // which of the values below goes to a method called by the event's name
    int intParameter = 0;
    float floatParameter = 0.f;
    std::string stringParameter;
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    float length = 1.f;  // seconds of one pass at speed 1
    bool loop = false;
    float speed = 1.f;
    std::vector<AnimationEvent> events;  // by time
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;  // checked before the current state's own
};

// The state machine an Animator runs, as its data file describes it. Parsed once, shared by
// every animator that uses the file, never changed.
//
//   {
//     "format": "animator",
//     "parameters": [{"name": "Speed", "type": "float"}, {"name": "PickItem", "type": "trigger"}],
//     "layers": [{
//       "name": "Base", "weight": 1, "default": "Idle",
//       "states": [
//         {"name": "Idle", "length": 2, "loop": true,
//          "transitions": [{"to": "Walk", "when": [{"param": "Speed", "op": ">", "value": 0.1}]}]},
//         {"name": "PickItem", "length": 1.2,
//          "events": [{"time": 0.5, "name": "CollectAction"}],
//          "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.2}]}
//       ],
//       "anyState": [{"to": "PickItem", "when": [{"param": "PickItem"}]}]
//     }]
//   }
//
// Conditions: "if" / "ifNot" on bools, "if" on triggers (the default op of both), ">" and "<" on
// floats, and ">", "<", "==", "!=" on ints. A transition without conditions needs an exit time.
// Events take an optional "int", "float" or "string" value for the method they call.
class AnimatorController {
public:
    // Null when the text is not a valid controller; every problem is logged with `file` and the key.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string_view file);
    static int StringToHash(std::string_view name);

    const std::string& file() const noexcept { return _file; }
    const std::vector<AnimatorParameter>& parameters() const noexcept { return _parameters; }
    const std::vector<AnimatorLayer>& layers() const noexcept { return _layers; }
    // -1 when there is none.
    int FindParameter(std::string_view name) const;
    int FindParameterByHash(int hash) const;
    int FindState(int layer, std::string_view name) const;

private:
    friend class AnimatorControllerParser;

    std::string _file;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorLayer> _layers;
};

} // namespace engine
