/*
 * Turns the JSON text of an animator controller into a read-only AnimatorController, or into a
 * null pointer when an error is found. Parse makes one parser per call, and its Run reads the
 * parameters first and then the layers, because conditions are stored as indexes into the
 * parameter list. Within a layer the state names are collected before the state bodies, so that
 * transitions can be stored as state indexes. The reading methods share one failure flag, set by
 * Error, and mostly carry on after a problem so that one load reports many. The lookups at the end
 * turn names or hashes into those same indexes, with -1 for no match.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace engine {

using AnimatorJson = nlohmann::json;

// Reads one controller file, reporting every problem with the file and the key it is at.
class AnimatorControllerParser {
public:
    // The name is used in log messages and kept in the controller; no file is opened here.
    explicit AnimatorControllerParser(std::string_view file) : _file(file) {}

    // Meant for one call per parser: _failed is not cleared here, so a second Run after a failed
    // one would return null even for good text.
    std::shared_ptr<const AnimatorController> Run(std::string_view text) {
        AnimatorJson doc;
        try {
            // The fourth argument keeps exceptions on, so a syntax error lands in the catch below
            // and its text goes to the log.
            doc = AnimatorJson::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
        } catch (const std::exception& e) {
            Error("", std::string("not valid JSON: ") + e.what());
            return nullptr;
        }
        // Text such as [] or 3 is valid JSON but has no keys, and it.key() in the loop below would
        // throw on it.
        if (!doc.is_object()) {
            Error("", "an animator controller is a JSON object");
            return nullptr;
        }
        auto c = std::make_shared<AnimatorController>();
        c->_file = _file;
        // Top-level keys are checked before anything is read. A missing "format" is accepted,
        // while one that is present must be the string "animator".
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            if (k == "format") {
                if (!it->is_string() || it->get<std::string>() != "animator") Error(k, "must be \"animator\"");
            } else if (k != "parameters" && k != "layers") {
                Error(k, "unknown key");
            }
        }
        // Has to come before ReadLayers: ReadCondition looks names up in the finished parameter
        // list. The order of the two keys in the file does not matter.
        if (doc.contains("parameters")) ReadParameters(doc["parameters"], *c);
        if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
            Error("layers", "needs at least one layer");
        } else {
            ReadLayers(doc["layers"], *c);
        }
        // A half-read controller is dropped here. The readers can therefore leave placeholders or
        // -1 indexes behind after an error, as long as they have called Error.
        return _failed ? nullptr : c;
    }

private:
    // Records the failure and logs it but does not stop the parse; callers decide whether to go
    // on. An empty key leaves out the key part of the message.
    void Error(const std::string& key, const std::string& message) {
        _failed = true;
        Log::Error("Animator controller " + _file + (key.empty() ? "" : ": " + key) + ": " + message);
    }

    // Checks that an object has only the given keys.
    bool Object(const AnimatorJson& j, const std::string& where, std::initializer_list<std::string_view> keys) {
        // False means the value is no object and can't be read further. An unknown key also fails
        // the parse, yet the result is still true so that the known keys get checked too.
        if (!j.is_object()) {
            Error(where, "must be an object");
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) Error(where + "." + it.key(), "unknown key");
        }
        return true;
    }

    // True means `out` was written. False covers both an absent key, which is no error here, and a
    // wrong value, which has been logged; in both cases `out` keeps its default.
    bool Number(const AnimatorJson& j, const std::string& key, const std::string& where, float& out) {
        if (!j.contains(key)) return false;
        const AnimatorJson& v = j[key];
        // The type test must come first, since get<double>() throws on a value that is not a
        // number.
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            Error(where + "." + key, "must be a number");
            return false;
        }
        out = v.get<float>();
        return true;
    }

    // Same contract as Number: an absent key is no error, and `out` changes only on true.
    bool Bool(const AnimatorJson& j, const std::string& key, const std::string& where, bool& out) {
        if (!j.contains(key)) return false;
        if (!j[key].is_boolean()) {
            Error(where + "." + key, "must be true or false");
            return false;
        }
        out = j[key].get<bool>();
        return true;
    }

    // With `required`, both an absent and an empty string are errors. The empty one still returns
    // true, so callers test for empty before they report a second problem about the same value.
    bool String(const AnimatorJson& j, const std::string& key, const std::string& where, std::string& out,
                bool required) {
        if (!j.contains(key)) {
            if (required) Error(where + "." + key, "is missing");
            return false;
        }
        if (!j[key].is_string()) {
            Error(where + "." + key, "must be a string");
            return false;
        }
        out = j[key].get<std::string>();
        if (required && out.empty()) Error(where + "." + key, "must not be empty");
        return true;
    }

    // Appends parameters in file order; the position in the list is what conditions store.
    void ReadParameters(const AnimatorJson& list, AnimatorController& c) {
        if (!list.is_array()) {
            Error("parameters", "must be a list");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = "parameters[" + std::to_string(i) + "]";
            const AnimatorJson& j = list[i];
            if (!Object(j, where, {"name", "type", "default"})) continue;
            AnimatorParameter p;
            String(j, "name", where, p.name, true);
            std::string type;
            String(j, "type", where, type, true);
            if (type == "float") p.type = AnimatorParameterType::Float;
            else if (type == "int") p.type = AnimatorParameterType::Int;
            else if (type == "bool") p.type = AnimatorParameterType::Bool;
            else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
            else if (!type.empty()) Error(where + ".type", "must be float, int, bool or trigger, not '" + type + "'");
            // The default must fit the declared type: 1 suits a float or an int, but 1.0 is
            // refused for an int. Triggers have no branch, so any default on one is an error.
            if (j.contains("default")) {
                const AnimatorJson& d = j["default"];
                if (p.type == AnimatorParameterType::Float && d.is_number()) p.defaultFloat = d.get<float>();
                else if (p.type == AnimatorParameterType::Int && d.is_number_integer()) p.defaultInt = d.get<int>();
                else if (p.type == AnimatorParameterType::Bool && d.is_boolean()) p.defaultBool = d.get<bool>();
                else Error(where + ".default", "does not fit the parameter's type");
            }
            p.hash = AnimatorController::StringToHash(p.name);
            // Runs before push_back, or the parameter would find itself and be reported as its own
            // duplicate.
            if (!p.name.empty() && c.FindParameter(p.name) >= 0) Error(where + ".name", "'" + p.name + "' is declared twice");
            c._parameters.push_back(std::move(p));
        }
    }

    void ReadLayers(const AnimatorJson& list, AnimatorController& c) {
        for (size_t li = 0; li < list.size(); ++li) {
            const std::string where = "layers[" + std::to_string(li) + "]";
            const AnimatorJson& j = list[li];
            if (!Object(j, where, {"name", "weight", "default", "states", "anyState"})) continue;
            AnimatorLayer layer;
            String(j, "name", where, layer.name, false);
            // Unnamed layers are named by position: "Base" for the first, "Layer 1" for the
            // second.
            if (layer.name.empty()) layer.name = li == 0 ? "Base" : "Layer " + std::to_string(li);
            // Out-of-range weights are clamped instead of refused: 1.5 becomes 1.
            if (Number(j, "weight", where, layer.defaultWeight)) layer.defaultWeight = std::clamp(layer.defaultWeight, 0.f, 1.f);
            if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
                Error(where + ".states", "needs at least one state");
                c._layers.push_back(std::move(layer));
                continue;
            }
            const AnimatorJson& states = j["states"];
            // Names first, so transitions may name states that come later.
            for (size_t si = 0; si < states.size(); ++si) {
                AnimatorState s;
                const std::string sw = where + ".states[" + std::to_string(si) + "]";
                // An entry that is no object still gets a nameless placeholder, which keeps
                // layer.states and the JSON list on the same indexes. ReadState reports the entry
                // in the second pass.
                if (states[si].is_object()) String(states[si], "name", sw, s.name, true);
                for (const AnimatorState& other : layer.states) {
                    if (!s.name.empty() && other.name == s.name) Error(sw + ".name", "'" + s.name + "' is declared twice");
                }
                s.hash = AnimatorController::StringToHash(s.name);
                layer.states.push_back(std::move(s));
            }
            // The second pass holds a reference into layer.states while it fills a state, so the
            // vector must not grow or shrink from here on.
            for (size_t si = 0; si < states.size(); ++si) {
                ReadState(states[si], where + ".states[" + std::to_string(si) + "]", c, layer, layer.states[si]);
            }
            std::string defaultName;
            // Without a "default" key, defaultState keeps its initial value.
            if (String(j, "default", where, defaultName, false)) {
                layer.defaultState = FindIn(layer, defaultName);
                if (layer.defaultState < 0) {
                    Error(where + ".default", "no state '" + defaultName + "'");
                    layer.defaultState = 0;
                }
            }
            // Read after the states, because destinations are looked up in this layer. The final
            // true forbids exit times.
            if (j.contains("anyState")) ReadTransitions(j["anyState"], where + ".anyState", c, layer, layer.anyStateTransitions, true);
            c._layers.push_back(std::move(layer));
        }
    }

    // Exact, case-sensitive match that returns the first hit, or -1.
    static int FindIn(const AnimatorLayer& layer, const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    void ReadState(const AnimatorJson& j, const std::string& where, const AnimatorController& c,
                   const AnimatorLayer& layer, AnimatorState& s) {
        if (!Object(j, where, {"name", "length", "loop", "speed", "events", "transitions"})) return;
        // The range is tested only when Number wrote a value, so a wrong type gives one message,
        // not two.
        if (Number(j, "length", where, s.length) && s.length < 0.f) Error(where + ".length", "must not be negative");
        Bool(j, "loop", where, s.loop);
        if (Number(j, "speed", where, s.speed) && s.speed < 0.f) Error(where + ".speed", "must not be negative");
        if (j.contains("events")) {
            const AnimatorJson& list = j["events"];
            if (!list.is_array()) {
                Error(where + ".events", "must be a list");
            } else {
                // Events are appended in file order and sorted after the loop: times 0.8, 0.2, 0.2
                // end up as 0.2, 0.2, 0.8.
                for (size_t i = 0; i < list.size(); ++i) ReadEvent(list[i], where + ".events[" + std::to_string(i) + "]", s);
            }
            // Same-time events keep the file's order.
            std::stable_sort(s.events.begin(), s.events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        if (j.contains("transitions")) ReadTransitions(j["transitions"], where + ".transitions", c, layer, s.transitions, false);
    }

    void ReadEvent(const AnimatorJson& j, const std::string& where, AnimatorState& s) {
        if (!Object(j, where, {"time", "name", "int", "float", "string"})) return;
        AnimationEvent e;
        // Number has already logged a wrong type, so only a missing key is reported here.
        if (!Number(j, "time", where, e.time)) {
            if (!j.contains("time")) Error(where + ".time", "is missing");
        } else if (e.time < 0.f || e.time > 1.f) {
            Error(where + ".time", "must be a normalised time from 0 to 1");
        }
        String(j, "name", where, e.name, true);
        // Counts the values given, since e.arg can name just one kind. An event with both "int"
        // and "string" reaches 2 and is refused below.
        int args = 0;
        if (j.contains("int")) {
            if (!j["int"].is_number_integer()) Error(where + ".int", "must be a whole number");
            else e.intParameter = j["int"].get<int>();
            e.arg = AnimationEvent::Arg::Int;
            ++args;
        }
        if (Number(j, "float", where, e.floatParameter)) {
            e.arg = AnimationEvent::Arg::Float;
            ++args;
        }
        if (String(j, "string", where, e.stringParameter, false)) {
            e.arg = AnimationEvent::Arg::String;
            ++args;
        }
        if (args > 1) Error(where, "an event passes one value at most");
        s.events.push_back(std::move(e));
    }

    // Serves both a state's own transitions and the layer's anyState list. Destinations are
    // indexes within `layer`, so a transition can't lead to another layer.
    void ReadTransitions(const AnimatorJson& list, const std::string& where, const AnimatorController& c,
                         const AnimatorLayer& layer, std::vector<AnimatorTransition>& out, bool anyState) {
        if (!list.is_array()) {
            Error(where, "must be a list");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string tw = where + "[" + std::to_string(i) + "]";
            const AnimatorJson& j = list[i];
            if (!Object(j, tw, {"to", "when", "exitTime", "duration", "offset"})) continue;
            AnimatorTransition t;
            std::string to;
            if (String(j, "to", tw, to, true)) {
                t.destination = FindIn(layer, to);
                if (t.destination < 0 && !to.empty()) Error(tw + ".to", "no state '" + to + "' in this layer");
            }
            // hasExitTime is kept apart from the number so that an exit time of 0 differs from
            // none. There is no upper limit: 1.5 is accepted, as normalised time grows past 1 when
            // a state repeats.
            if (Number(j, "exitTime", tw, t.exitTime)) {
                t.hasExitTime = true;
                if (t.exitTime < 0.f) Error(tw + ".exitTime", "must not be negative");
                if (anyState) Error(tw + ".exitTime", "a transition from any state has no exit time");
            }
            if (Number(j, "duration", tw, t.duration) && t.duration < 0.f) Error(tw + ".duration", "must not be negative");
            // Unlike exitTime, the offset must lie within a single pass, both ends included.
            if (Number(j, "offset", tw, t.offset) && (t.offset < 0.f || t.offset > 1.f)) {
                Error(tw + ".offset", "must be a normalised time from 0 to 1");
            }
            if (j.contains("when")) {
                const AnimatorJson& conds = j["when"];
                if (!conds.is_array()) {
                    Error(tw + ".when", "must be a list");
                } else {
                    for (size_t k = 0; k < conds.size(); ++k) {
                        ReadCondition(conds[k], tw + ".when[" + std::to_string(k) + "]", c, t);
                    }
                }
            }
            // An empty "when" list counts as no condition, and without an exit time the transition
            // would have nothing to wait for. A "when" of the wrong type has been reported above
            // and is not reported again.
            const bool noConditions = !j.contains("when") || (j["when"].is_array() && j["when"].empty());
            if (noConditions && !t.hasExitTime) Error(tw, "a transition needs a condition or an exit time");
            out.push_back(std::move(t));
        }
    }

    // Adds a condition to `t` once its parameter, operator and their pairing are accepted. Earlier
    // errors return without adding it.
    void ReadCondition(const AnimatorJson& j, const std::string& where, const AnimatorController& c,
                       AnimatorTransition& t) {
        if (!Object(j, where, {"param", "op", "value"})) return;
        AnimatorCondition cond;
        std::string name;
        if (!String(j, "param", where, name, true)) return;
        cond.parameter = c.FindParameter(name);
        if (cond.parameter < 0) {
            Error(where + ".param", "no parameter '" + name + "'");
            return;
        }
        const AnimatorParameterType type = c._parameters[static_cast<size_t>(cond.parameter)].type;
        const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // Bools and triggers default to "if", so {"param": "Jump"} is a whole condition for a
        // trigger. Floats and ints must name an operator.
        std::string op = flag ? "if" : "";
        String(j, "op", where, op, false);
        if (op == "if") cond.mode = AnimatorConditionMode::If;
        else if (op == "ifNot") cond.mode = AnimatorConditionMode::IfNot;
        else if (op == ">") cond.mode = AnimatorConditionMode::Greater;
        else if (op == "<") cond.mode = AnimatorConditionMode::Less;
        else if (op == "==") cond.mode = AnimatorConditionMode::Equals;
        else if (op == "!=") cond.mode = AnimatorConditionMode::NotEquals;
        else {
            Error(where + ".op", op.empty() ? "is missing" : "unknown operator '" + op + "'");
            return;
        }
        // Pairs operators with types: triggers take "if", bools also "ifNot", floats ">" and "<",
        // and ints those two plus "==" and "!=". So "==" on a float is refused.
        bool fits = false;
        switch (type) {
        case AnimatorParameterType::Trigger: fits = cond.mode == AnimatorConditionMode::If; break;
        case AnimatorParameterType::Bool:
            fits = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
            break;
        case AnimatorParameterType::Float:
            fits = cond.mode == AnimatorConditionMode::Greater || cond.mode == AnimatorConditionMode::Less;
            break;
        case AnimatorParameterType::Int:
            fits = cond.mode != AnimatorConditionMode::If && cond.mode != AnimatorConditionMode::IfNot;
            break;
        }
        if (!fits) {
            Error(where + ".op", "'" + op + "' does not apply to parameter '" + name + "'");
            return;
        }
        // Floats and ints need a threshold to compare with. Number logs a value of the wrong type,
        // and the last test adds the message for a missing one.
        if (!flag && !Number(j, "value", where, cond.threshold) && !j.contains("value")) {
            Error(where + ".value", "is missing");
        }
        t.conditions.push_back(cond);
    }

    std::string _file;
    // Set by Error and read at the end of Run.
    bool _failed = false;
};

// A fresh parser for each call, so a failure in one file does not carry over to the next.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view file) {
    return AnimatorControllerParser(file).Run(text);
}

int AnimatorController::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and builds, so ids can be kept in constants.
    uint32_t h = 2166136261u;
    // The unsigned types matter: a signed char would sign-extend bytes above 127 and change the
    // hash, while uint32_t wraps on overflow as the algorithm needs. "a" gives 0xE40C292C, which
    // is returned as the negative int -468965076, so a negative id is normal.
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Linear search by exact name, also used during parsing on the list read so far. The index stays
// valid for this controller only, as another may order its parameters differently.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < _parameters.size(); ++i) {
        if (_parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Compares against the hashes stored while parsing, so `hash` must come from StringToHash. Returns
// the first match, or -1.
int AnimatorController::FindParameterByHash(int hash) const {
    for (size_t i = 0; i < _parameters.size(); ++i) {
        if (_parameters[i].hash == hash) return static_cast<int>(i);
    }
    return -1;
}

// A layer out of range gives -1, just like an unknown name. The test has to precede the cast,
// which would turn a layer of -1 into a huge index.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return -1;
    const auto& states = _layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

} // namespace engine
