// Parsing template and scene files into TemplateAssets.
//
// A file is read in two passes. The first builds the node table (names, flags, transforms,
// components, nested templates and their overrides) and the table of local ids; the second
// converts every component's field values to their types, now that every "#id" can resolve.
// Errors never stop the parse: each is logged with the file, the object path and the key, so
// one run of the content check shows them all; the asset is refused if there was any.
#include "engine/assets/TemplateAsset.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassSchema.h"

namespace engine {

using TemplateJson = nlohmann::ordered_json;

namespace {

// Stays null until SetLayerNameResolver is called. Without a resolver, ParseLayer accepts only the
// name "Default" and plain layer numbers.
LayerNameResolver g_layerResolver = nullptr;

// Files being parsed right now, innermost last: a template that includes itself is an error,
// not a stack overflow.
std::vector<std::string>& TemplatesInProgress() {
    // One stack shared by every parser in the process, because a nested template is parsed by a
    // parser of its own that cannot see the outer one. TemplateAsset::Parse pushes and pops the
    // paths; CopyTemplate only searches them.
    static std::vector<std::string> stack;
    return stack;
}

std::string TemplateJsonTypeName(const TemplateJson& j) { return j.type_name(); }

bool IsJsonNumber(const TemplateJson& j) { return j.is_number(); }

} // namespace

// Layer names become numbers while a file is parsed, so the resolver has to be set before the
// first file that uses names. Assets parsed earlier keep the numbers they got.
void SetLayerNameResolver(LayerNameResolver resolver) { g_layerResolver = resolver; }

// Linear search that compares the text as given. Ids are stored without their '#', so look up
// "title", not "#title". Returns -1 when the id is unknown. A template also answers to "root".
int32_t TemplateAsset::FindId(std::string_view id) const {
    for (auto& [name, node] : _ids) {
        if (name == id) return node;
    }
    return -1;
}

// --- the parser ---------------------------------------------------------------------------

class TemplateParser {
public:
    // The path supplies the default name of the root object; the file name is used only as the
    // prefix of error messages.
    TemplateParser(std::string path, std::string file) : _asset(std::make_shared<TemplateAsset>()) {
        _asset->_path = std::move(path);
        _asset->_file = std::move(file);
    }

    // Runs the passes in order and returns the asset only if no error was counted; otherwise the
    // half-built asset is dropped with the parser. JSON syntax errors are caught here, so a
    // malformed file gives null and not an exception.
    std::shared_ptr<const TemplateAsset> Run(std::string_view text, bool isScene) {
        TemplateJson doc;
        try {
            doc = TemplateJson::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
        } catch (const TemplateJson::exception& e) {
            Log::Error(_asset->_file + ": not valid JSON: " + e.what());
            return nullptr;
        }
        if (!doc.is_object()) {
            Log::Error(_asset->_file + ": the file must hold one JSON object");
            return nullptr;
        }
        if (isScene) ParseScene(doc);
        else ParseTemplateRoot(doc);
        // The pending entries point into `doc`, which is local to this method, so they have to be
        // converted before it returns. References can resolve now because the whole node table and
        // all ids exist, whatever the order of objects in the file.
        if (_errors == 0) ParsePendingFields();
        // An abstract template may leave required fields open for the files that extend it. The
        // flag is not taken over by CopyTemplate, so an extending file is checked in full unless
        // it says "abstract" itself. A scene is always checked.
        if (_errors == 0 && !_asset->_abstract) CheckRequired();
        if (_errors > 0) return nullptr;
        // Ids are handed over last, so a template being parsed exposes none until it has passed
        // every check.
        for (auto& [id, node] : _ids) _asset->_ids.emplace_back(id, node);
        return _asset;
    }

private:
    // Work noted in pass 1 for pass 2. Node and component are kept as indices because both vectors
    // grow during pass 1, which would leave pointers dangling. `fields` may be a pointer because
    // the parsed document does not change while Run is active.
    struct Pending {
        int32_t node;
        size_t component;
        const TemplateJson* fields;
        std::string key;  // where the fields are written ("components.Popup", "rect")
    };
    // Which nodes an override block may name: the ids of the template it was copied from.
    using IdScope = std::unordered_map<std::string, int32_t>;

    // References to elements of this vector die as soon as NewNode or CopyTemplate adds to it.
    // Code that parses children or copies templates must therefore hold an index and look the node
    // up again.
    std::vector<TemplateNode>& Nodes() { return _asset->_nodes; }

    // Builds the path by walking up the parents and putting each name in front, as in
    // "Menu/List/Row". Index -1, used for errors that belong to no object, gives "(file)".
    std::string NodePath(int32_t node) {
        if (node < 0 || node >= static_cast<int32_t>(Nodes().size())) return "(file)";
        std::string path = Nodes()[node].name;
        for (int32_t p = Nodes()[node].parent; p >= 0; p = Nodes()[p].parent) path = Nodes()[p].name + "/" + path;
        return path;
    }

    void Error(int32_t node, std::string_view key, std::string_view message) {
        ++_errors;
        std::string line = _asset->_file + ": " + NodePath(node);
        if (!key.empty()) line += ": " + std::string(key);
        line += ": " + std::string(message);
        Log::Error(line);
    }

    // --- pass 1: nodes ------------------------------------------------------------------

    void ParseScene(const TemplateJson& doc) {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            // A scene's "name" is allowed but its value is not read.
            if (it.key() == "name") continue;
            if (it.key() != "roots") Error(-1, it.key(), "unknown key (a scene file has \"roots\" and \"name\")");
        }
        auto roots = doc.find("roots");
        if (roots == doc.end() || !roots->is_array()) {
            Error(-1, "roots", "a scene file needs a \"roots\" array");
            return;
        }
        for (size_t i = 0; i < roots->size(); ++i) {
            int32_t node = ParseNode((*roots)[i], -1, "roots[" + std::to_string(i) + "]", false);
            // A root that failed to parse gives -1 and is left out. Its error is already counted,
            // so the scene is refused in the end, but the remaining roots are still read to report
            // their errors too.
            if (node >= 0) _asset->_roots.push_back(node);
        }
    }

    // Reads the one key that belongs to the file and not to an object, then parses the whole
    // document as its root object. ApplyProperties skips "abstract" for a file root, since it was
    // handled here. The empty `where` keeps error keys free of a prefix.
    void ParseTemplateRoot(const TemplateJson& doc) {
        if (auto a = doc.find("abstract"); a != doc.end()) {
            if (!a->is_boolean()) Error(-1, "abstract", "must be true or false");
            else _asset->_abstract = a->get<bool>();
        }
        int32_t root = ParseNode(doc, -1, "", true);
        if (root < 0) return;
        _asset->_roots.push_back(root);
        // "#root" names the template's root unless the file gave that id to another object.
        _ids.emplace("root", root);
    }

    // Default name of a template's root: the last part of its resource path.
    std::string DefaultRootName() const {
        // For example, "ui/popups/Shop" gives "Shop", and a path without a slash is used whole.
        const std::string& p = _asset->_path;
        size_t slash = p.find_last_of('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    }

    // Turns one JSON object into a node and returns its index, or -1 with the error logged. The
    // node starts as a copy of another template or as an empty object, and ApplyProperties then
    // writes the object's own keys over it. Children come back here through ApplyProperties, so
    // the recursion follows the hierarchy.
    int32_t ParseNode(const TemplateJson& j, int32_t parent, const std::string& where, bool isFileRoot) {
        // Deeper than any real hierarchy: a malformed file must not exhaust the stack.
        int depth = 0;
        // The depth is counted from the parent links, so it needs no extra parameter. A root has
        // depth 0; an object with 200 ancestors is still accepted and one with 201 is refused.
        for (int32_t p = parent; p >= 0; p = Nodes()[p].parent) ++depth;
        if (depth > 200) {
            Error(parent, where, "objects are nested too deeply");
            return -1;
        }
        if (!j.is_object()) {
            Error(parent, where, "an object must be a JSON object, not " + TemplateJsonTypeName(j));
            return -1;
        }
        auto tpl = j.find("template");
        auto ext = j.find("extends");
        if (ext != j.end() && !isFileRoot) {
            Error(parent, where + ".extends", "only a file's root may extend another template (use \"template\")");
            return -1;
        }
        if (tpl != j.end() && ext != j.end()) {
            Error(parent, where, "an object cannot have both \"template\" and \"extends\"");
            return -1;
        }
        int32_t node = -1;
        IdScope innerIds;
        // Number of components that came with a copied template, transform included. It stays 0
        // for a new object, so ParseComponents has nothing to merge with and adds each entry as a
        // new component.
        size_t inherited = 0;
        if (tpl != j.end() || ext != j.end()) {
            bool extends = ext != j.end();
            const TemplateJson& ref = extends ? *ext : *tpl;
            std::string key = where.empty() ? (extends ? "extends" : "template") : where + (extends ? ".extends" : ".template");
            if (!ref.is_string() || ref.get<std::string>().empty()) {
                Error(parent, key, "must be a template path");
                return -1;
            }
            // With "extends" the ids go straight into the file's own table, so its fields can
            // refer to them. With "template" they go into a local table that serves this object's
            // overrides only. Two nested copies of one template therefore do not clash, and a
            // reference into a copy goes through a child path such as "#popup/Title".
            node = CopyTemplate(ref.get<std::string>(), parent, key, extends ? &_ids : &innerIds);
            if (node < 0) return -1;
            // Has to be read after the copy and before the object's own "components" block can add
            // to the list.
            inherited = Nodes()[node].components.size();
        } else {
            node = NewNode(parent);
            // Only new objects get a default name. A copied root keeps the name of its source
            // until a "name" key replaces it.
            Nodes()[node].name = isFileRoot ? DefaultRootName() : std::string();
            if (!isFileRoot && !j.contains("name")) Error(node, where, "an object needs a \"name\"");
        }
        // Overrides name objects of the nested template; for "extends" its ids are the file's own.
        ApplyProperties(j, node, where, isFileRoot, inherited, ext != j.end() ? _ids : innerIds);
        return node;
    }

    // Appends an empty node and links it to its parent in both directions. Component 0 is the
    // transform from the start. ParseTransform, the merge loop in ParseComponents and the key
    // filter in ParsePendingFields all rely on that slot, so nothing may be inserted before it.
    int32_t NewNode(int32_t parent) {
        int32_t index = static_cast<int32_t>(Nodes().size());
        Nodes().emplace_back();
        Nodes().back().parent = parent;
        TemplateComponent transform;
        transform.cls = ClassRegistry::Global().Find<Transform>();
        Nodes().back().components.push_back(transform);
        if (parent >= 0) Nodes()[parent].children.push_back(index);
        return index;
    }

    // Copies the nodes of another template under `parent`; returns the copy's root. Its ids go to
    // `scope` (the file's own for "extends", the nested object's for "template").
    int32_t CopyTemplate(const std::string& path, int32_t parent, const std::string& key, IdScope* scope) {
        // While A is being parsed and, inside it, B, the stack holds A and B. If B then names A,
        // the search finds it and logs an error before A could be loaded again.
        auto& stack = TemplatesInProgress();
        for (auto& p : stack) {
            if (p == path) {
                Error(parent, key, "template '" + path + "' includes itself");
                return -1;
            }
        }
        std::shared_ptr<const TemplateAsset> source = Assets::LoadTemplate(path);
        if (!source) {
            // Separates a template that exists but failed, whose own errors are already in the
            // log, from a wrong path.
            Error(parent, key, Assets::TemplateExists(path) ? "template '" + path + "' has errors (see above)"
                                                            : "no template at '" + path + "'");
            return -1;
        }
        // A parsed template has exactly one root, so a file with another number of roots cannot
        // stand in for a single object.
        if (source->roots().size() != 1) {
            Error(parent, key, "'" + path + "' is not a template");
            return -1;
        }
        // The copied nodes go to the end of this table in their old order, so source index i
        // becomes offset + i. With offset 5, a node 2 whose parent is 0 and whose child is 3
        // becomes node 7 with parent 5 and child 8. For "extends" the offset is 0, because the
        // file's root is the first thing parsed.
        const int32_t offset = static_cast<int32_t>(Nodes().size());
        const int32_t sourceRoot = source->roots()[0];
        for (const TemplateNode& n : source->nodes()) {
            // The source asset is shared and const, so the changes are made to a copy. Its field
            // values were already converted when it was parsed; pass 2 replaces only those that
            // this file writes.
            TemplateNode copy = n;
            for (auto& child : copy.children) child += offset;
            for (auto& c : copy.components) {
                for (auto& v : c.fields) OffsetValue(v, offset);
            }
            Nodes().push_back(std::move(copy));
        }
        // Nodes of the source are all under its one root, which comes first.
        for (int32_t i = offset; i < static_cast<int32_t>(Nodes().size()); ++i) {
            // The root's parent is -1 and must not be shifted; it gets its real parent below.
            if (Nodes()[i].parent >= 0) Nodes()[i].parent += offset;
        }
        int32_t root = offset + sourceRoot;
        Nodes()[root].parent = parent;
        if (parent >= 0) Nodes()[parent].children.push_back(root);
        for (auto& [id, index] : source->_ids) {
            // ParseTemplateRoot registers "root" for the extending file once its root is parsed.
            // For a nested "template" the name is kept, so overrides can address the copy's top
            // object as "#root".
            if (id == "root" && scope == &_ids) continue;  // the file's own root keeps "root"
            if (!scope->emplace(id, index + offset).second) {
                Error(root, key, "id '" + id + "' of '" + path + "' is already used");
            }
        }
        return root;
    }

    static void OffsetValue(TemplateValue& v, int32_t offset) {
        // The stored index counts in the source's table: 2 becomes 7 with offset 5. The component
        // index beside it needs no shift, because each node's component list is copied whole and
        // in order. Lists and structs keep their values in `items`, so the recursion also reaches
        // references inside them.
        if (v.kind == TemplateValue::Kind::LocalRef) v.node += offset;
        for (auto& item : v.items) OffsetValue(item, offset);
        for (auto& call : v.calls) {
            if (call.node >= 0) call.node += offset;
        }
    }

    // Writes the keys of a JSON object onto an existing node; a key that is absent leaves the
    // copied value alone. It serves both objects and override blocks. `inherited` says how many
    // leading components may be changed in place, and `innerIds` which objects an "overrides" key
    // may name. `node` is an index because "children" can make the table grow halfway through the
    // loop.
    void ApplyProperties(const TemplateJson& j, int32_t node, const std::string& where, bool isFileRoot,
                         size_t inherited, const IdScope& innerIds) {
        auto key = [&](const std::string& k) { return where.empty() ? k : where + "." + k; };
        bool sawTransform = false;
        // One mark per inherited component, set once an entry of this block has claimed it.
        std::vector<bool> merged(inherited, false);
        // The ordered JSON type keeps the keys as written, so components are added in file order.
        // A plain map would sort them by class name.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const TemplateJson& v = it.value();
            if (k == "template" || k == "extends" || (k == "abstract" && isFileRoot)) continue;
            if (k == "name") {
                if (!v.is_string() || v.get<std::string>().empty()) Error(node, key(k), "must be a non-empty string");
                else Nodes()[node].name = v.get<std::string>();
            } else if (k == "active") {
                if (!v.is_boolean()) Error(node, key(k), "must be true or false");
                else Nodes()[node].active = v.get<bool>();
            } else if (k == "surviveSceneLoad") {
                if (!v.is_boolean()) Error(node, key(k), "must be true or false");
                else if (Nodes()[node].parent >= 0) Error(node, key(k), "only a root object can survive a scene load");
                else Nodes()[node].surviveSceneLoad = v.get<bool>();
            } else if (k == "tag") {
                if (!v.is_string()) Error(node, key(k), "must be a string");
                else Nodes()[node].tag = v.get<std::string>();
            } else if (k == "layer") {
                ParseLayer(v, node, key(k));
            } else if (k == "id") {
                if (!v.is_string() || v.get<std::string>().empty()) {
                    Error(node, key(k), "must be a non-empty string");
                } else {
                    std::string id = v.get<std::string>();
                    // "#title" and "title" give the same id, so that a file may write it the way
                    // references do.
                    if (!id.empty() && id[0] == '#') id.erase(0, 1);
                    // Repeating an id on the same node is accepted, as when an extending file
                    // gives its root the id the base already gave it. A different id on that root
                    // adds a second name, and references through the old one still resolve.
                    auto [existing, added] = _ids.emplace(id, node);
                    if (!added && existing->second != node) Error(node, key(k), "id '" + id + "' is used twice");
                    Nodes()[node].id = id;
                }
            } else if (IsTransformKey(k)) {
                if (sawTransform) Error(node, key(k), "an object has one transform block");
                sawTransform = true;
                // The plain "transform" key passes a null class, which means the node keeps the
                // class it has. An alias passes the class it stands for, and the last argument
                // lets ParseTransform tell a missing registration from that null.
                ParseTransform(v, node, key(k), k == "transform" ? nullptr : ClassRegistry::Global().FindTransformKey(k),
                               k != "transform");
            } else if (k == "components") {
                ParseComponents(v, node, key(k), merged);
            } else if (k == "children") {
                if (!v.is_array()) {
                    Error(node, key(k), "must be an array of objects");
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    // The result is not needed, since NewNode or CopyTemplate has already linked
                    // the child to this node. Under a copied template the new children come after
                    // the copied ones.
                    ParseNode(v[i], node, key(k) + "[" + std::to_string(i) + "]", false);
                }
            } else if (k == "overrides") {
                ParseOverrides(v, node, key(k), innerIds);
            } else {
                Error(node, key(k), "unknown key");
            }
        }
    }

    static bool IsTransformKey(const std::string& k) {
        if (k == "transform") return true;
        for (const auto& alias : ClassRegistry::Global().TransformKeys()) {
            if (alias == k) return true;
        }
        return false;
    }

    // The value -1 means that nothing was found. A JSON value of another type leaves it there, so
    // the range check at the end reports that case as well.
    void ParseLayer(const TemplateJson& v, int32_t node, const std::string& key) {
        int layer = -1;
        if (v.is_number_integer()) {
            layer = v.get<int>();
        } else if (v.is_string()) {
            const std::string name = v.get<std::string>();
            if (g_layerResolver) layer = g_layerResolver(name);
            // The resolver is asked first, so "Default" falls back to 0 only when the resolver
            // does not know the name or was not set.
            if (layer < 0 && name == "Default") layer = 0;
            if (layer < 0) {
                Error(node, key, "unknown layer '" + name + "'");
                return;
            }
        }
        if (layer < 0 || layer > 31) {
            Error(node, key, "must be a layer name or a number from 0 to 31");
            return;
        }
        Nodes()[node].layer = layer;
    }

    // Applies each block to the object of the nested template that carries the id. The ids come
    // from the scope filled while copying, so a block cannot reach objects elsewhere in the file.
    void ParseOverrides(const TemplateJson& v, int32_t node, const std::string& key, const IdScope& innerIds) {
        if (!v.is_object()) {
            Error(node, key, "must be an object of \"#id\": {changes}");
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string id = it.key();
            if (!id.empty() && id[0] == '#') id.erase(0, 1);
            auto found = innerIds.find(id);
            if (found == innerIds.end()) {
                Error(node, key + "." + it.key(), "the nested template has no object with id '" + id + "'");
                continue;
            }
            if (!it.value().is_object()) {
                Error(node, key + "." + it.key(), "must be an object");
                continue;
            }
            // ApplyProperties passes over "template" and "extends" without a message, so without
            // this check they would be ignored silently.
            for (const char* banned : {"template", "extends", "id", "overrides"}) {
                if (it.value().contains(banned)) Error(found->second, key + "." + it.key(), std::string("cannot change \"") + banned + "\" here");
            }
            // The inherited count is all components the target has now, so a class it already owns
            // is changed and an unknown one is added. The same scope is passed on.
            ApplyProperties(it.value(), found->second, key + "." + it.key(), false,
                            Nodes()[found->second].components.size(), innerIds);
        }
    }

    // `cls` is the class an alias key ("rect") makes; null for "transform", which keeps the
    // object's transform class unless the block names another.
    void ParseTransform(const TemplateJson& v, int32_t node, const std::string& key, const ClassInfo* cls,
                        bool fromAlias) {
        if (!v.is_object()) {
            Error(node, key, "must be an object");
            return;
        }
        if (fromAlias && !cls) {
            Error(node, key, "the class of this block is not registered");
            return;
        }
        // Null arrives here only from the plain "transform" key, as the alias case has returned
        // above.
        if (!cls) cls = Nodes()[node].components[0].cls;
        if (auto c = v.find("class"); c != v.end()) {
            if (fromAlias) Error(node, key + ".class", "this block's class is fixed");
            const ClassInfo* named = c->is_string() ? ClassRegistry::Global().Find(c->get<std::string>()) : nullptr;
            if (!named) {
                Error(node, key + ".class", "unknown class " + c->dump());
                return;
            }
            if (!named->isTransform) {
                Error(node, key + ".class", "'" + named->name + "' is not a transform class");
                return;
            }
            cls = named;
        }
        if (!cls) {
            Error(node, key, "Transform is not registered");
            return;
        }
        TemplateComponent& transform = Nodes()[node].components[0];
        // The class can change once, from the plain Transform to a more specific one. After that a
        // block may repeat the same class, but a different one is an error, also when the first
        // class came with a copied template.
        if (transform.cls != cls) {
            if (transform.cls && transform.cls != ClassRegistry::Global().Find<Transform>()) {
                Error(node, key, "the object already has a " + transform.cls->name + "; it cannot become a " + cls->name);
                return;
            }
            transform.cls = cls;
        }
        // Holding a reference is fine here because nothing below adds a node.
        TemplateNode& n = Nodes()[node];
        bool hasOtherKeys = false;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            const std::string where = key + "." + k;
            if (k == "class") continue;
            float f[4];
            if (k == "position") {
                // Two numbers are enough: [4, 5] gives (4, 5, 0). Axes left out become 0; they do
                // not keep the value of a copied template.
                if (ReadFloats(it.value(), f, 2, 3, node, where, "[x, y, z]")) n.position = {f[0], f[1], f[2]};
            } else if (k == "rotation") {
                // The count decides the meaning: three numbers are Euler degrees, four a
                // quaternion, which is normalized. For example, {"x": 90} counts as three and
                // means Euler(90, 0, 0). A count of 0 leaves the rotation as it was.
                int count = ReadFloats(it.value(), f, 3, 4, node, where, "Euler degrees [x, y, z] or [x, y, z, w]");
                if (count == 3) n.rotation = Quaternion::Euler(f[0], f[1], f[2]);
                else if (count == 4) n.rotation = Quaternion(f[0], f[1], f[2], f[3]).normalized();
            } else if (k == "scale") {
                if (IsJsonNumber(it.value())) {
                    float s = it.value().get<float>();
                    n.scale = {s, s, s};
                } else if (ReadFloats(it.value(), f, 3, 3, node, where, "[x, y, z] or one number")) {
                    n.scale = {f[0], f[1], f[2]};
                }
            } else {
                hasOtherKeys = true;
            }
        }
        // All other keys are fields of the transform class and wait for pass 2, which skips the
        // four keys handled here and reports unknown ones. Index 0 is the transform slot.
        if (hasOtherKeys) _pending.push_back(Pending{node, 0, &v, key});
    }

    // Accepts an object keyed by class name, or an array whose entries carry a "class" key; only
    // the array can list one class twice. Both forms go through `add`, which finds or creates the
    // component and queues its fields.
    void ParseComponents(const TemplateJson& v, int32_t node, const std::string& key, std::vector<bool>& merged) {
        auto add = [&](const std::string& className, const TemplateJson& fields, const std::string& where) {
            const ClassInfo* cls = ClassRegistry::Global().Find(className);
            if (!cls) {
                Error(node, where, "unknown class '" + className + "'");
                return;
            }
            if (cls->isTransform) {
                Error(node, where, "a transform class goes in the object's transform block");
                return;
            }
            if (!fields.is_object()) {
                Error(node, where, "the fields of a component must be an object");
                return;
            }
            auto& comps = Nodes()[node].components;
            // A class the copied template already has is changed, not added again.
            size_t index = comps.size();
            // Starts after the transform and stops at the inherited components, so entries added
            // by this block are not matched. If a copied object holds Transform, A, A, the first A
            // entry changes index 1, the second index 2, and a third adds index 3.
            for (size_t i = 1; i < merged.size(); ++i) {
                if (!merged[i] && comps[i].cls == cls) {
                    index = i;
                    merged[i] = true;
                    break;
                }
            }
            if (index == comps.size()) {
                TemplateComponent c;
                c.cls = cls;
                c.schema = &SchemaOf(*cls);
                comps.push_back(std::move(c));
            }
            if (auto e = fields.find("enabled"); e != fields.end()) {
                if (!e->is_boolean()) Error(node, where + ".enabled", "must be true or false");
                else comps[index].enabled = e->get<bool>();
            }
            // Queued even if the block has only "enabled" or nothing; pass 2 skips the keys
            // already handled.
            _pending.push_back(Pending{node, index, &fields, where});
        };
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) add(it.key(), it.value(), key + "." + it.key());
        } else if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) {
                const TemplateJson& entry = v[i];
                std::string where = key + "[" + std::to_string(i) + "]";
                auto c = entry.is_object() ? entry.find("class") : entry.end();
                if (!entry.is_object() || c == entry.end() || !c->is_string()) {
                    Error(node, where, "each component needs a \"class\"");
                    continue;
                }
                add(c->get<std::string>(), entry, where);
            }
        } else {
            Error(node, key, "must be an object of \"Class\": {fields}, or an array");
        }
    }

    // Reads 2..4 numbers from an array (or an {"x":..} object); returns how many, 0 on error.
    int ReadFloats(const TemplateJson& v, float* out, int minCount, int maxCount, int32_t node, const std::string& key,
                   const char* shape) {
        // `out` must have room for four floats. Clearing them first makes every axis that is left
        // out 0. After a return of 0 the contents are not meaningful, because some numbers may
        // have been written before the bad one.
        for (int i = 0; i < 4; ++i) out[i] = 0.f;
        int count = 0;
        if (v.is_array() && static_cast<int>(v.size()) >= minCount && static_cast<int>(v.size()) <= maxCount) {
            for (auto& e : v) {
                if (!e.is_number()) {
                    // A count of 0 sends a half-read array on to the error at the end.
                    count = 0;
                    break;
                }
                out[count++] = e.get<float>();
            }
            if (count) return count;
        } else if (v.is_object()) {
            const char* names[4] = {"x", "y", "z", "w"};
            bool ok = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                int slot = -1;
                for (int i = 0; i < maxCount; ++i) {
                    if (it.key() == names[i]) slot = i;
                }
                // Keys beyond maxCount have no slot, so "w" is refused where at most three numbers
                // are allowed.
                if (slot < 0 || !it.value().is_number()) ok = false;
                else {
                    out[slot] = it.value().get<float>();
                    count = std::max(count, slot + 1);
                }
            }
            // The count is the highest axis present, raised to the minimum: {"x": 1, "z": 3} gives
            // 3 with y at 0, and {"w": 1} gives 4.
            if (ok) return std::max(count, minCount);
        }
        Error(node, key, std::string("must be ") + shape);
        return 0;
    }

    // --- pass 2: field values -----------------------------------------------------------

    void ParsePendingFields() {
        // Entries run in the order they were queued, so when two blocks set the same field the
        // later one wins, and either wins over the value copied from a template.
        for (const Pending& p : _pending) {
            // This reference stays valid because pass 2 adds neither nodes nor components.
            TemplateComponent& c = Nodes()[p.node].components[p.component];
            if (!c.schema) c.schema = &SchemaOf(*c.cls);
            const StructSchema& schema = *c.schema;
            // Growing keeps the values copied from a template, which is how fields that this file
            // does not mention are inherited.
            if (c.fields.size() < schema.fields.size()) c.fields.resize(schema.fields.size());
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                const std::string& k = it.key();
                if (p.component == 0 ? (k == "class" || k == "position" || k == "rotation" || k == "scale")
                                     : (k == "class" || k == "enabled")) {
                    continue;
                }
                long ordinal = schema.FieldOrdinal(k);
                const std::string where = p.key + "." + k;
                if (ordinal < 0) {
                    Error(p.node, where, "unknown field of " + schema.typeName);
                    continue;
                }
                const FieldInfo& info = schema.fields[static_cast<size_t>(ordinal)];
                // Each value is built from scratch and replaces the old one whole. Writing a
                // struct or list field therefore does not merge it with the copied template's:
                // parts left out do not fall back to the inherited ones.
                TemplateValue value;
                if (ParseValue(it.value(), *info.type, info.nested, p.node, where, value)) {
                    c.fields[static_cast<size_t>(ordinal)] = std::move(value);
                }
            }
        }
    }

    bool Fail(int32_t node, const std::string& key, const std::string& message) {
        Error(node, key, message);
        return false;
    }

    // "#id" or "#id/Child/Grandchild": a node index, or -1 (logged).
    int32_t ResolveNodeRef(const std::string& text, int32_t node, const std::string& key) {
        if (text.size() < 2 || text[0] != '#') {
            Error(node, key, "a reference is \"#id\" (or null), not \"" + text + "\"");
            return -1;
        }
        size_t slash = text.find('/');
        // For "#panel/List/Row" the first slash is at 6, so the id is the five characters "panel".
        // The loop below then takes "List" and "Row" in turn, going down one level for each.
        std::string id = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        // Only the file's own ids and those of an extended template are in this table; objects of
        // a nested template are reached by the path after the id.
        auto found = _ids.find(id);
        if (found == _ids.end()) {
            Error(node, key, "no object has the id '" + id + "'");
            return -1;
        }
        int32_t target = found->second;
        while (slash != std::string::npos && target >= 0) {
            size_t next = text.find('/', slash + 1);
            std::string part = text.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
            int32_t child = -1;
            // The first child with the name wins, so a later sibling of the same name cannot be
            // reached by path. Names are compared after all overrides have been applied, so a
            // renamed child is found under its new name.
            for (int32_t c : Nodes()[target].children) {
                if (Nodes()[c].name == part) {
                    child = c;
                    break;
                }
            }
            if (child < 0) {
                Error(node, key, "'" + NodePath(target) + "' has no child '" + part + "'");
                return -1;
            }
            target = child;
            slash = next;
        }
        return target;
    }

    // Stores a reference as a node index plus a component index, since no object exists while
    // parsing. Null is a valid value, but a required field counts it as missing.
    bool ParseObjectRef(const TemplateJson& v, const FieldType& type, int32_t node, const std::string& key,
                        TemplateValue& out) {
        if (v.is_null()) {
            out.kind = TemplateValue::Kind::NullRef;
            return true;
        }
        if (!v.is_string()) return Fail(node, key, "a reference is \"#id\" or null");
        int32_t target = ResolveNodeRef(v.get<std::string>(), node, key);
        if (target < 0) return false;
        out.kind = TemplateValue::Kind::LocalRef;
        out.node = target;
        // -1 stands for the object itself and is final for fields that take a GameObject or any
        // Object. Other fields need a component, which the loop below looks for.
        out.component = -1;
        if (type.targetIsGameObject || *type.target == typeid(Object)) return true;
        const auto& comps = Nodes()[target].components;
        for (size_t i = 0; i < comps.size(); ++i) {
            // The first component that fits is taken, in list order with the transform first. If
            // an object has two that fit, the reference means the earlier one.
            if (comps[i].cls && ClassAccepts(*comps[i].cls, type)) {
                out.component = static_cast<int32_t>(i);
                return true;
            }
        }
        return Fail(node, key, "'" + NodePath(target) + "' has no component that is a " + FieldTypeDisplayName(type) +
                                   " (a reference of the wrong class)");
    }

    bool ParseCalls(const TemplateJson& v, int32_t node, const std::string& key, TemplateValue& out) {
        if (!v.is_array()) return Fail(node, key, "listeners are an array of {\"target\": \"#id\", \"method\": \"Name\"}");
        // Set even for an empty array, so [] is a value of its own and replaces the listeners of a
        // copied template with none.
        out.kind = TemplateValue::Kind::Calls;
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            const TemplateJson& e = v[i];
            const std::string where = key + "[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("target") || !e.contains("method") || !e["target"].is_string() ||
                !e["method"].is_string()) {
                ok = Fail(node, where, "a listener is {\"target\": \"#id\", \"method\": \"Name\"}");
                // A bad listener is skipped and the loop goes on, so the rest of the array is
                // checked too; `ok` still makes the whole value fail.
                continue;
            }
            for (auto it = e.begin(); it != e.end(); ++it) {
                if (it.key() != "target" && it.key() != "method" && it.key() != "class" && it.key() != "arg") {
                    ok = Fail(node, where + "." + it.key(), "unknown key");
                }
            }
            int32_t target = ResolveNodeRef(e["target"].get<std::string>(), node, where + ".target");
            if (target < 0) {
                ok = false;
                continue;
            }
            const std::string method = e["method"].get<std::string>();
            std::string className = e.contains("class") && e["class"].is_string() ? e["class"].get<std::string>() : "";
            TemplateValue::Call call;
            const auto& comps = Nodes()[target].components;
            // Stops at the first component with the method. A "class" key narrows the search by
            // exact class name, which settles the choice when several components have a method of
            // that name.
            for (size_t c = 0; c < comps.size() && !call.method; ++c) {
                if (!comps[c].cls || (!className.empty() && comps[c].cls->name != className)) continue;
                if (const MethodInfo* m = SchemaOf(*comps[c].cls).FindMethod(method)) {
                    call.node = target;
                    call.component = static_cast<int32_t>(c);
                    call.method = m;
                }
            }
            if (!call.method) {
                ok = Fail(node, where + ".method",
                          "no component" + (className.empty() ? std::string() : " " + className) + " of '" +
                              NodePath(target) + "' has a method '" + method + "'");
                continue;
            }
            if (auto a = e.find("arg"); a != e.end()) {
                if (call.method->arity == 0) {
                    ok = Fail(node, where + ".arg", "'" + method + "' takes no argument");
                    continue;
                }
                if (!ParseArg(*a, *call.method->argType, node, where + ".arg", call)) {
                    ok = false;
                    continue;
                }
            }
            out.calls.push_back(std::move(call));
        }
        return ok;
    }

    bool ParseArg(const TemplateJson& a, const FieldType& type, int32_t node, const std::string& key,
                  TemplateValue::Call& call) {
        if (type.kind == FieldKind::ObjectRef) {
            TemplateValue ref;
            if (!ParseObjectRef(a, type, node, key, ref)) return false;
            // A reference argument is kept as indices beside an empty MethodArg, because there is
            // no object yet to put into it.
            call.arg = MethodArg();
            call.argNode = ref.node;
            call.argComponent = ref.component;
            return true;
        }
        TemplateValue value;
        if (!ParseValue(a, type, nullptr, node, key, value)) return false;
        // Enum arguments arrive as Int, since ParseValue stores their number. Kinds that have no
        // case here, such as vectors, colours and assets, are refused.
        switch (value.kind) {
        case TemplateValue::Kind::Bool: call.arg = MethodArg(value.boolean); return true;
        case TemplateValue::Kind::Int: call.arg = MethodArg(value.integer); return true;
        case TemplateValue::Kind::Float: call.arg = MethodArg(value.number); return true;
        case TemplateValue::Kind::String: call.arg = MethodArg(value.text); return true;
        default: return Fail(node, key, "listener arguments are numbers, true/false, strings, enum names or \"#id\"");
        }
    }

    bool ParseColor(const TemplateJson& v, float* out, int32_t node, const std::string& key) {
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                float channels[4] = {0.f, 0.f, 0.f, 1.f};
                bool ok = true;
                // Three rounds for "#RRGGBB" and four with alpha; without alpha the preset 1
                // stays. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502, 0, and alpha 1.
                for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                    int hi = hex(s[1 + i * 2]), lo = hex(s[2 + i * 2]);
                    if (hi < 0 || lo < 0) ok = false;
                    else channels[i] = static_cast<float>(hi * 16 + lo) / 255.f;
                }
                if (ok) {
                    // `out` is written only once every digit has proved valid.
                    for (int i = 0; i < 4; ++i) out[i] = channels[i];
                    return true;
                }
            }
            return Fail(node, key, "a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1");
        }
        int count = v.is_array() ? ReadFloats(v, out, 3, 4, node, key, "[r, g, b] or [r, g, b, a] from 0 to 1") : 0;
        if (!v.is_array()) return Fail(node, key, "a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1");
        // ReadFloats leaves a missing fourth number at 0, which would make the colour fully
        // transparent.
        if (count == 3) out[3] = 1.f;
        return count > 0;
    }

    // Converts one JSON value to the form its field type needs, calling itself for lists and
    // structs. On false the error is already logged and `out` may be half filled, so callers must
    // drop it. `nested` is the struct's schema if the field names one; a list hands it on to its
    // elements.
    bool ParseValue(const TemplateJson& v, const FieldType& type, const StructSchema* nested, int32_t node,
                    const std::string& key, TemplateValue& out) {
        using K = TemplateValue::Kind;
        switch (type.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return Fail(node, key, "must be true or false");
            out.kind = K::Bool;
            out.boolean = v.get<bool>();
            return true;
        case FieldKind::Int: {
            int64_t value = 0;
            if (v.is_number_integer()) {
                // The largest signed value is 9223372036854775807; a bigger unsigned number would
                // turn negative in the conversion below.
                if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
                    return Fail(node, key, "is out of range");
                }
                value = v.get<int64_t>();
            } else if (v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>() &&
                       std::fabs(v.get<double>()) < 9e18) {
                // Whole numbers written as floats are accepted: 1e3 becomes 1000, while 2.5 is
                // refused. The limit of 9e18 lies below 2^63, about 9.22e18, so the cast cannot
                // overflow.
                value = static_cast<int64_t>(v.get<double>());
            } else {
                return Fail(node, key, "must be a whole number");
            }
            // Checks against the field's own type: with limits 0 and 255, the value 256 is an
            // error instead of wrapping to 0.
            if (value < type.minInt || value > type.maxInt) {
                return Fail(node, key, "is out of range (" + std::to_string(type.minInt) + " to " +
                                           std::to_string(type.maxInt) + ")");
            }
            out.kind = K::Int;
            out.integer = value;
            return true;
        }
        case FieldKind::Float:
            if (!v.is_number()) return Fail(node, key, "must be a number");
            out.kind = K::Float;
            out.number = v.get<double>();
            return true;
        case FieldKind::String:
            if (!v.is_string()) return Fail(node, key, "must be a string");
            out.kind = K::String;
            out.text = v.get<std::string>();
            return true;
        case FieldKind::Enum: {
            for (size_t i = 0; i < type.enumCount; ++i) {
                if ((v.is_string() && type.enumNameAt(i) == v.get<std::string>()) ||
                    (v.is_number_integer() && type.enumValueAt(i) == v.get<int64_t>())) {
                    out.kind = K::Int;
                    // Name and number both end up as the enum's value, so code that applies the
                    // field sees no difference.
                    out.integer = type.enumValueAt(i);
                    return true;
                }
            }
            return Fail(node, key, "must be one of: " + FieldTypeDisplayName(type).substr(5));
        }
        case FieldKind::Vector2:
            out.kind = K::Floats;
            return ReadFloats(v, out.floats, 2, 2, node, key, "[x, y]") > 0;
        case FieldKind::Vector3:
            out.kind = K::Floats;
            return ReadFloats(v, out.floats, 2, 3, node, key, "[x, y, z]") > 0;
        case FieldKind::Vector4:
            out.kind = K::Floats;
            return ReadFloats(v, out.floats, 4, 4, node, key, "[x, y, z, w]") > 0;
        case FieldKind::Quaternion: {
            out.kind = K::Floats;
            int count = ReadFloats(v, out.floats, 3, 4, node, key, "Euler degrees [x, y, z] or [x, y, z, w]");
            if (count == 3) {
                // Euler angles are converted here, so the stored floats are x, y, z, w in either
                // notation.
                Quaternion q = Quaternion::Euler(out.floats[0], out.floats[1], out.floats[2]);
                out.floats[0] = q.x, out.floats[1] = q.y, out.floats[2] = q.z, out.floats[3] = q.w;
            }
            return count > 0;
        }
        case FieldKind::Color:
            out.kind = K::Floats;
            return ParseColor(v, out.floats, node, key);
        case FieldKind::ObjectRef:
            return ParseObjectRef(v, type, node, key, out);
        case FieldKind::Asset: {
            if (v.is_null()) {
                // Null and "" both mean no asset: the kind is set and the text stays empty, which
                // IsMissing treats as not given.
                out.kind = K::Asset;
                return true;
            }
            if (!v.is_string()) return Fail(node, key, "must be a resource path");
            out.kind = K::Asset;
            out.text = v.get<std::string>();
            if (out.text.empty()) return true;
            // Only the existence of the path is asked for, and the nodes are not copied. The cycle
            // check of CopyTemplate plays no part, so a template may name itself in an asset
            // field.
            if (type.assetKind == AssetKind::Template && !Assets::TemplateExists(out.text)) {
                return Fail(node, key, "no template at '" + out.text + "'");
            }
            if (type.assetKind == AssetKind::Text && !Assets::TextExists(out.text)) {
                return Fail(node, key, "no text asset at '" + out.text + "'");
            }
            return true;
        }
        case FieldKind::List: {
            if (!v.is_array()) return Fail(node, key, "must be an array");
            out.kind = K::List;
            out.items.resize(v.size());
            bool ok = true;
            for (size_t i = 0; i < v.size(); ++i) {
                // The &= evaluates the call every time, so one bad element does not hide errors in
                // later ones, as a short-circuiting && would.
                ok &= ParseValue(v[i], *type.element, nested, node, key + "[" + std::to_string(i) + "]", out.items[i]);
            }
            return ok;
        }
        case FieldKind::Struct: {
            if (!v.is_object()) return Fail(node, key, "must be an object");
            const StructSchema& schema = nested ? *nested : SchemaOfStruct(type);
            out.kind = K::Struct;
            // One slot per schema field, addressed by ordinal, so the order of keys in the file
            // does not matter.
            out.items.resize(schema.fields.size());
            bool ok = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                long ordinal = schema.FieldOrdinal(it.key());
                if (ordinal < 0) {
                    ok = Fail(node, key + "." + it.key(), "unknown field of " + schema.typeName);
                    continue;
                }
                const FieldInfo& info = schema.fields[static_cast<size_t>(ordinal)];
                ok &= ParseValue(it.value(), *info.type, info.nested, node, key + "." + it.key(),
                                 out.items[static_cast<size_t>(ordinal)]);
            }
            for (size_t i = 0; i < schema.fields.size(); ++i) {
                // Structs are checked as soon as they are read, since CheckRequired looks only at
                // a component's top-level fields. A struct written in an abstract template must
                // therefore already be complete.
                if (schema.fields[i].required && IsMissing(out.items[i])) {
                    ok = Fail(node, key + "." + schema.fields[i].key, "missing required field of " + schema.typeName);
                }
            }
            return ok;
        }
        case FieldKind::Calls:
            return ParseCalls(v, node, key, out);
        }
        return Fail(node, key, "cannot be set from a template");
    }

    // Counts as missing what was not set, a null reference, or an asset without a path. Zero,
    // false, an empty string and an empty list are values and satisfy a required field.
    static bool IsMissing(const TemplateValue& v) {
        return v.kind == TemplateValue::Kind::Unset || v.kind == TemplateValue::Kind::NullRef ||
               (v.kind == TemplateValue::Kind::Asset && v.text.empty());
    }

    // --- pass 3: required fields --------------------------------------------------------

    void CheckRequired() {
        for (int32_t n = 0; n < static_cast<int32_t>(Nodes().size()); ++n) {
            for (size_t ci = 0; ci < Nodes()[n].components.size(); ++ci) {
                TemplateComponent& c = Nodes()[n].components[ci];
                if (!c.cls) continue;
                if (!c.schema) c.schema = &SchemaOf(*c.cls);
                for (size_t i = 0; i < c.schema->fields.size(); ++i) {
                    const FieldInfo& f = c.schema->fields[i];
                    // The field list is shorter than the schema, or empty, when no block has
                    // written to the component, so an index past its end means missing.
                    if (f.required && (i >= c.fields.size() || IsMissing(c.fields[i]))) {
                        Error(n, "components." + c.cls->name + "." + f.key, "missing required field");
                    }
                }
            }
        }
    }

    std::shared_ptr<TemplateAsset> _asset;
    // Ids of this file and of a template it extends, without '#'. They are complete only when pass
    // 1 has ended, so references must not be resolved earlier.
    IdScope _ids;
    std::vector<Pending> _pending;
    // Any value above 0 makes Run return null.
    int _errors = 0;
};

std::shared_ptr<const TemplateAsset> TemplateAsset::Parse(std::string_view text, std::string path, std::string file,
                                                          bool isScene) {
    auto& stack = TemplatesInProgress();
    // The path is pushed as a copy before the next line moves it away. It stays on the stack for
    // the whole of Run, so templates parsed meanwhile can see it, and the matching pop keeps the
    // innermost file last.
    stack.push_back(path);
    TemplateParser parser(std::move(path), std::move(file));
    auto asset = parser.Run(text, isScene);
    stack.pop_back();
    return asset;
}

} // namespace engine
