#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"

namespace engine {

struct StructSchema;

// One field value of a parsed template, already converted to the field's type. Values are
// stored by field ordinal (the position of the key in the class's Reflect), so applying them
// needs no key lookups.
struct TemplateValue {
    enum class Kind : uint8_t {
        Unset,        // left out: the component keeps its default
        Bool, Int, Float, String,
        Floats,       // VectorN, Quaternion, Color: up to four floats
        LocalRef,     // an object of this template: node index, component index (-1: the object)
        ExternalRef,  // an object outside a cloned subtree: kept as it is
        NullRef,
        Asset,        // a path (in `text`)
        List,         // `items`
        Struct,       // `items` by the struct's field ordinals
        Calls,        // `calls`
    };
    struct Call {
        int32_t node = -1;
        int32_t component = -1;
        Ref<Component> external;  // a listener on something outside a cloned subtree
        const MethodInfo* method = nullptr;
        MethodArg arg;
        int32_t argNode = -1;       // an object of this template passed as the argument
        int32_t argComponent = -1;
    };

    Kind kind = Kind::Unset;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0.0;
    float floats[4] = {0.f, 0.f, 0.f, 0.f};
    int32_t node = -1;
    int32_t component = -1;
    Ref<Object> external;
    std::string text;
    std::vector<TemplateValue> items;
    std::vector<Call> calls;
};

// One component of a template node: its class and its set fields.
struct TemplateComponent {
    const ClassInfo* cls = nullptr;
    const StructSchema* schema = nullptr;
    bool enabled = true;
    std::vector<TemplateValue> fields;  // by ordinal; may be shorter than the schema
};

// One object of a template, in hierarchy (pre-)order: a node's parent comes before it.
struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    std::string id;  // the local id it was given in its file ("" if none)
    int layer = 0;
    bool active = true;
    bool surviveSceneLoad = false;
    int32_t parent = -1;
    std::vector<int32_t> children;
    // The pose, local to the parent.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    // components[0] is the transform: its class (Transform or a registered subclass) and its
    // Reflect fields; the others follow in the order of the file.
    std::vector<TemplateComponent> components;
};

// A template or scene file, parsed once into an immutable tree that Instantiate copies.
//
// The file format (JSON; `//` comments allowed; every key optional unless noted):
//   {
//     "name": "InfoPopup",            // a template's root defaults to the last part of its path;
//                                     // every other object needs one
//     "active": true, "tag": "Player", "layer": "Ground" (or 0..31),
//     "id": "ok",                     // a local id: "#ok" in a field refers to this object
//     "transform": {"position": [x, y, z], "rotation": [ex, ey, ez] (degrees) or [x, y, z, w],
//                   "scale": [x, y, z] or s, "class": "SomeTransform", ...that class's fields},
//     "rect": {...},                  // or another transform key a transform class registered
//     "components": {"Popup": {"_title": "...", "_okButton": "#ok", "enabled": false}, ...},
//                                     // or [{"class": "Popup", ...}] for two of one class
//     "children": [{...}, ...],       // hierarchy and sibling order are the file's order
//     "template": "UI/Widgets/RewardItemView",  // this object is a copy of that template, with
//                                     // the keys here as changes; components named here change
//                                     // the copy's component of that class
//     "overrides": {"#icon": {...}},  // changes to objects of the copied template, by its ids
//     "surviveSceneLoad": true        // roots only
//   }
// At a file's root: "extends": "UI/Popups/PopupBase" (like "template", but the base's ids are
// the file's own) and "abstract": true (a base whose required fields its users fill). A scene
// file is {"roots": [{...}, ...]}. "#root" is the template's root; "#id/Child/Sub" goes down by
// names. Field values: numbers, true/false, strings, enum names, [x, y, z] vectors, "#RRGGBBAA"
// or [r, g, b, a] colours, null or "#id" references, resource paths for asset references,
// {"field": ...} for structs, arrays for lists, and for listener lists
// [{"target": "#id", "method": "Name", "class": "Popup" (optional), "arg": value (optional)}].
class TemplateAsset {
public:
    const std::string& path() const noexcept { return _path; }  // the resource path, or scene name
    const std::string& file() const noexcept { return _file; }  // where it was read from
    const std::vector<TemplateNode>& nodes() const noexcept { return _nodes; }
    const std::vector<int32_t>& roots() const noexcept { return _roots; }
    // Node indices by local id (ids of the file and of templates it extends; "root" included).
    int32_t FindId(std::string_view id) const;
    // Whether the file says it is only a base for others to extend (required fields unchecked).
    bool isAbstract() const noexcept { return _abstract; }

    // Parses `text` (JSON, `//` comments allowed) as a template (one root: the file's top-level
    // object) or as a scene (`"roots": [...]`). Every problem is logged naming `file` and the key;
    // the result is null when there was any.
    static std::shared_ptr<const TemplateAsset> Parse(std::string_view text, std::string path, std::string file,
                                                      bool isScene = false);

    // A snapshot of a live object tree (inactive children included), for cloning. References to
    // objects inside the tree become local; references outside are kept.
    static std::shared_ptr<const TemplateAsset> Snapshot(const GameObject& root);

private:
    friend class TemplateParser;
    friend class TemplateSnapshotter;

    std::string _path;
    std::string _file;
    std::vector<TemplateNode> _nodes;
    std::vector<int32_t> _roots;
    std::vector<std::pair<std::string, int32_t>> _ids;
    bool _abstract = false;
};

// Layer names in templates ("layer": "Ground") resolve through this hook, which the layer table's
// owner installs; it returns -1 for an unknown name. Without one only "Default" (0) and numbers
// are known.
using LayerNameResolver = int (*)(std::string_view name);
void SetLayerNameResolver(LayerNameResolver resolver);

} // namespace engine
