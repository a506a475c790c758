/*
 * Keeps named values in one list, each held as four floats whatever kind it was set as. Setters
 * pass through Set, which overwrites a name already present; getters pass through Find and hand
 * back the caller's fallback when the name is absent. The kind is not recorded, so a value has to
 * be read the way it was written.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// A few named material values set per renderer: "_BaseColor" (the colour), "_MainTex_ST"
// (texture scale xy and offset zw), and whatever else a caller stores and reads back.
class MaterialPropertyBlock {
public:
    static constexpr const char* kBaseColor = "_BaseColor";
    static constexpr const char* kMainTexST = "_MainTex_ST";

    void SetColor(std::string_view name, Color c) { Set(name, {c.r, c.g, c.b, c.a}); }
    void SetVector(std::string_view name, Vector4 v) { Set(name, v); }
    // Only the first float carries the value: 0.5 is kept as (0.5, 0, 0, 0), which GetColor would
    // read as a dark red with alpha 0.
    void SetFloat(std::string_view name, float f) { Set(name, {f, 0.f, 0.f, 0.f}); }
    Color GetColor(std::string_view name, Color fallback = Color::white()) const {
        const Vector4* v = Find(name);
        return v ? Color(v->x, v->y, v->z, v->w) : fallback;
    }
    Vector4 GetVector(std::string_view name, Vector4 fallback = {}) const {
        const Vector4* v = Find(name);
        return v ? *v : fallback;
    }
    float GetFloat(std::string_view name, float fallback = 0.f) const {
        const Vector4* v = Find(name);
        return v ? v->x : fallback;
    }
    bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
    void Clear() { _values.clear(); }
    bool isEmpty() const { return _values.empty(); }

private:
    struct Value {
        std::string name;
        Vector4 value;
    };
    // Keeps names unique, which lets Find stop at its first match.
    void Set(std::string_view name, Vector4 v) {
        for (auto& e : _values) {
            if (e.name == name) {
                e.value = v;
                return;
            }
        }
        _values.push_back({std::string(name), v});
    }
    // The pointer aims into _values, so it holds only until the next Set or Clear.
    const Vector4* Find(std::string_view name) const {
        for (auto& e : _values) {
            if (e.name == name) return &e.value;
        }
        return nullptr;
    }

    std::vector<Value> _values;
};

} // namespace engine
