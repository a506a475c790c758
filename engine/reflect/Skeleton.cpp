/*
 * Builds a commented template stub for a registered class by running that class's own Reflect on a
 * fresh instance. SkeletonOf finds the class and hands the instance a SkeletonWriter, which
 * gathers one line of text per reported field. SkeletonValue renders the values and starts a
 * nested writer for a struct, so the two call each other down through nested types. A depth
 * counted in steps of four spaces travels along and keeps the nested bodies lined up. The result
 * is JSON with // comments, not strict JSON.
 */
#include "engine/reflect/Skeleton.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/reflect/ClassSchema.h"

namespace engine {
namespace {

std::string SkeletonIndent(int depth) { return std::string(static_cast<size_t>(depth) * 4, ' '); }

// The JSON library's number format keeps a fraction on whole values (1 comes out as 1.0) and turns
// a non-finite value into null.
std::string SkeletonNumber(double v) { return nlohmann::json(v).dump(); }

std::string SkeletonFloats(std::initializer_list<float> values) {
    std::string out = "[";
    bool first = true;
    for (float f : values) {
        if (!first) out += ", ";
        first = false;
        out += SkeletonNumber(static_cast<double>(f));
    }
    return out + "]";
}

// Declared ahead because SkeletonWriter::Field calls it while its Struct case creates a
// SkeletonWriter.
std::string SkeletonValue(void* p, const FieldType& type, int depth);

// Renders a struct or class body: one line per field, with a comment of its type.
class SkeletonWriter final : public Fields {
public:
    // The depth is that of the line holding the opening brace: at depth 2 the fields are indented
    // by 12 spaces and the closing brace by 8.
    explicit SkeletonWriter(int depth) : Fields(Mode::Describe), _depth(depth) {}

    std::string Body() const {
        if (_lines.empty()) return "{}";
        std::string out = "{\n";
        for (size_t i = 0; i < _lines.size(); ++i) {
            const Line& l = _lines[i];
            // The comma has to come before the comment, since // swallows the rest of the line.
            // The last field gets none.
            out += SkeletonIndent(_depth + 1) + nlohmann::json(l.key).dump() + ": " + l.value + (i + 1 < _lines.size() ? "," : "");
            out += "  // " + l.comment + (l.required ? ", required" : "") + "\n";
        }
        return out + SkeletonIndent(_depth) + "}";
    }
    const std::vector<std::string>& Methods() const { return _methods; }

protected:
    // The value is turned into text right away and its pointer is not kept, so the reflected
    // object may be destroyed before Body is called.
    void Field(std::string_view key, void* value, const FieldType& type) override {
        _lines.push_back(Line{std::string(key), SkeletonValue(value, type, _depth + 1), FieldTypeDisplayName(type), false});
    }
    // Applies to the field reported last, so it must follow that field's call; before any field it
    // does nothing.
    void MarkRequired() override {
        if (!_lines.empty()) _lines.back().required = true;
    }
    void AddMethod(MethodInfo method) override {
        _methods.push_back(method.name + "(" + (method.argType ? FieldTypeDisplayName(*method.argType) : "") + ")");
    }

private:
    struct Line {
        std::string key, value, comment;
        bool required;
    };
    int _depth;
    std::vector<Line> _lines;
    std::vector<std::string> _methods;
};

std::string SkeletonValue(void* p, const FieldType& type, int depth) {
    switch (type.kind) {
    case FieldKind::Bool: return *static_cast<bool*>(p) ? "true" : "false";
    case FieldKind::Int: return std::to_string(type.getInt(p));
    case FieldKind::Float: return SkeletonNumber(type.getFloat(p));
    case FieldKind::String: return nlohmann::json(*static_cast<std::string*>(p)).dump();
    case FieldKind::Enum: {
        int64_t v = type.getInt(p);
        // The first name with a matching value wins when several share it; a value without a name
        // is written as its number.
        for (size_t i = 0; i < type.enumCount; ++i) {
            if (type.enumValueAt(i) == v) return nlohmann::json(std::string(type.enumNameAt(i))).dump();
        }
        return std::to_string(v);
    }
    case FieldKind::Vector2: { auto* v = static_cast<Vector2*>(p); return SkeletonFloats({v->x, v->y}); }
    case FieldKind::Vector3: { auto* v = static_cast<Vector3*>(p); return SkeletonFloats({v->x, v->y, v->z}); }
    case FieldKind::Vector4: { auto* v = static_cast<Vector4*>(p); return SkeletonFloats({v->x, v->y, v->z, v->w}); }
    case FieldKind::Quaternion: {
        // Written as three Euler angles, not as the four stored components.
        Vector3 e = static_cast<Quaternion*>(p)->eulerAngles();
        return SkeletonFloats({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
        auto* c = static_cast<Color*>(p);
        // Clamping first keeps a channel within two hex digits: 0.5 gives 127.5, rounded to 128,
        // written 80. The quoted text is 11 characters and its terminator, which fits the buffer.
        auto byte = [](float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255.f)); };
        char text[16];
        std::snprintf(text, sizeof text, "\"#%02X%02X%02X%02X\"", byte(c->r), byte(c->g), byte(c->b), byte(c->a));
        return text;
    }
    case FieldKind::ObjectRef: return "null";
    case FieldKind::Asset: return nlohmann::json(type.asAsset(p)->path).dump();
    case FieldKind::Calls: return "[]";
    case FieldKind::List: {
        size_t n = type.size(p);
        if (n == 0 && type.element->kind == FieldKind::Struct) {
            // One default element shows the shape of the entries.
            void* sample = type.element->create();
            std::string one = SkeletonValue(sample, *type.element, depth + 1);
            // The sample is ours to destroy, and only after its text has been made.
            type.element->destroy(sample);
            return "[\n" + SkeletonIndent(depth + 1) + one + "\n" + SkeletonIndent(depth) + "]";
        }
        std::string out = "[";
        // A comma after a struct element is not lost in a comment, because a struct's body ends
        // with its closing brace.
        for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + SkeletonValue(type.at(p, i), *type.element, depth + 1);
        return out + "]";
    }
    case FieldKind::Struct: {
        SkeletonWriter writer(depth);
        type.reflect(p, writer);
        return writer.Body();
    }
    }
    return "null";
}

} // namespace

std::string SkeletonOf(std::string_view className) {
    const ClassInfo* info = ClassRegistry::Global().Find(className);
    if (!info) {
        Log::Error("Unknown class '" + std::string(className) + "'");
        return {};
    }
    std::unique_ptr<Component> probe = info->create();
    // Depth 2 is where the class's key sits inside "components". This writer also supplies the
    // method names below, for transforms too.
    SkeletonWriter writer(2);
    probe->Reflect(writer);
    std::string blockKey = "\"components\": {\n" + SkeletonIndent(2) + nlohmann::json(info->name).dump() + ": ";
    std::string out = "{\n" + SkeletonIndent(1) + "\"name\": " + nlohmann::json(info->name).dump() + ",\n";
    if (info->isTransform) {
        std::string key = "transform";
        // Looks for the key registered for this very class; if several lead to it, the last one is
        // used, and "transform" stays if none does.
        for (const auto& k : ClassRegistry::Global().TransformKeys()) {
            if (ClassRegistry::Global().FindTransformKey(k) == info) key = k;
        }
        // The indentation is fixed while the fields are being collected, so a body one level
        // further out needs a second pass with its own writer.
        SkeletonWriter t(1);
        probe->Reflect(t);
        out += SkeletonIndent(1) + nlohmann::json(key).dump() + ": " + t.Body() + "\n}\n";
    } else {
        out += SkeletonIndent(1) + blockKey + writer.Body() + "\n" + SkeletonIndent(1) + "}\n}\n";
    }
    if (!writer.Methods().empty()) {
        out += "// methods for listeners:";
        for (auto& m : writer.Methods()) out += " " + m;
        out += "\n";
    }
    return out;
}

} // namespace engine
