/*
 * Builds live objects from a template's nodes, or from a snapshot of an existing object. Build
 * creates the objects and components, ApplyFields then fills in stored values through Reflect, and
 * InstantiateRoot applies the placement and sets the root's active flag last. The order matters:
 * references between nodes are resolved through _objects, which must be filled first, and the root
 * is made inactive so that its activation comes after values and placement are in. TemplateReader
 * and TemplateBuilder::Apply call each other to descend into nested structs.
 */
#include "engine/assets/Instantiate.h"

#include <span>

#include "engine/assets/TemplateBuilder.h"
#include "engine/core/Engine.h"
#include "engine/reflect/ClassSchema.h"
#include "engine/scene/Scene.h"

namespace engine {

// Applies stored values to a component (or struct) in Reflect order: the n-th field visited
// takes the n-th value, after a check that it is the same field of the same type.
class TemplateReader final : public Fields {
public:
    TemplateReader(TemplateBuilder& builder, const std::vector<TemplateValue>& values, const StructSchema* schema)
        : Fields(Mode::Read), _builder(builder), _values(values), _schema(schema) {}

protected:
    void Field(std::string_view key, void* value, const FieldType& type) override {
        // The index advances for skipped fields too. With three fields whose second value is
        // Unset, the third still takes _values[2].
        const size_t i = _next++;
        if (i >= _values.size() || _values[i].kind == TemplateValue::Kind::Unset) return;
        // Types are compared by address, so a field must present the same FieldType object that
        // the schema holds. Without a schema nothing is checked.
        if (_schema && (i >= _schema->fields.size() || _schema->fields[i].type != &type || _schema->fields[i].key != key)) {
            if (!_builder._reportedMismatch) {
                _builder._reportedMismatch = true;
                Log::Error("Reflect of " + _schema->typeName + " did not visit its fields in the same order twice ('" +
                           std::string(key) + "'); template values were not applied");
            }
            // With the span empty, later fields in this pass stop at the size test above and keep
            // their current values; those applied earlier stay.
            _values = {};
            return;
        }
        _builder.Apply(value, type, _values[i]);
    }

private:
    TemplateBuilder& _builder;
    std::span<const TemplateValue> _values;
    const StructSchema* _schema;
    size_t _next = 0;
};

TemplateBuilder::TemplateBuilder(const TemplateAsset& source, Scene& scene)
    : _source(source), _scene(scene), _objects(source.nodes().size()) {}

GameObject* TemplateBuilder::Build(int32_t index, GameObject* parent, bool allInactive) {
    struct Frame {
        int32_t node;
        GameObject* parent;
    };
    GameObject* result = nullptr;
    std::vector<Frame> stack{{index, parent}};
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        const TemplateNode& node = _source.nodes()[f.node];
        std::unique_ptr<Transform> transform;
        const ClassInfo* transformClass = node.components.empty() ? nullptr : node.components[0].cls;
        if (transformClass && transformClass->type != typeid(Transform)) {
            std::unique_ptr<Component> made = transformClass->create();
            // release() is reached once the cast has succeeded, so ownership moves to transform;
            // otherwise made still owns the object and destroys it.
            if (dynamic_cast<Transform*>(made.get())) transform.reset(static_cast<Transform*>(made.release()));
        }
        // The starting node is made inactive even if stored active; the caller switches it on when
        // its values are set. allInactive holds back the whole subtree, to be switched on by
        // Activate.
        const bool active = f.node != index && !allInactive && node.active;
        GameObject& o = _scene.CreateGameObject(node.name, f.parent, std::move(transform), active);
        o.SetTag(node.tag);
        o.SetLayer(node.layer);
        o.surviveSceneLoad = node.surviveSceneLoad && !f.parent;
        Transform& t = o.transform();
        t.SetLocalPosition(node.position);
        t.SetLocalRotation(node.rotation);
        t.SetLocalScale(node.scale);
        // Component 0 is the transform, handled above. Adding the rest in order keeps positions
        // equal to those in the template, which ApplyFields and Resolve use as indices.
        for (size_t ci = 1; ci < node.components.size(); ++ci) {
            const TemplateComponent& tc = node.components[ci];
            Component* c = o.AddComponent(tc.cls->create(), tc.cls->callbacks);
            if (!tc.enabled) c->SetEnabled(false);
        }
        _objects[f.node] = &o;
        _built.push_back(f.node);
        if (!result) result = &o;
        // Children in reverse onto the stack, so they are made in file order.
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back({*it, &o});
    }
    return result;
}

void TemplateBuilder::ApplyFields() {
    for (int32_t n : _built) {
        GameObject* o = _objects[n];
        const TemplateNode& node = _source.nodes()[n];
        for (size_t ci = 0; ci < node.components.size(); ++ci) {
            const TemplateComponent& tc = node.components[ci];
            if (tc.fields.empty()) continue;
            Component* c = o->GetComponentAt(ci);
            if (!c) continue;
            const StructSchema* schema = tc.schema ? tc.schema : &SchemaOf(*tc.cls);
            TemplateReader reader(*this, tc.fields, schema);
            c->Reflect(reader);
        }
    }
}

// Gives nodes their stored active flag. A node's children are pushed after its SetActive and
// tested when popped, so an object destroyed by an earlier callback is skipped together with its
// children.
void TemplateBuilder::Activate(int32_t index) {
    // Pre-order over the template's own children lists: the order a normal activation takes.
    std::vector<int32_t> stack{index};
    while (!stack.empty()) {
        int32_t n = stack.back();
        stack.pop_back();
        GameObject* o = _objects[n];
        if (!o || !o->IsAlive()) continue;  // a callback destroyed it
        o->SetActive(_source.nodes()[n].active);
        const auto& children = _source.nodes()[n].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

Object* TemplateBuilder::Resolve(int32_t node, int32_t component) const {
    GameObject* o = ObjectAt(node);
    if (!o || !o->IsAlive()) return nullptr;
    if (component < 0) return o;
    return o->GetComponentAt(static_cast<size_t>(component));
}

// Writes one stored value into the field at p. A value whose kind does not suit the field is
// dropped, and the field stays as it was.
void TemplateBuilder::Apply(void* p, const FieldType& type, const TemplateValue& v) {
    using K = TemplateValue::Kind;
    switch (v.kind) {
    case K::Unset: return;
    case K::Bool:
        if (type.kind == FieldKind::Bool) *static_cast<bool*>(p) = v.boolean;
        return;
    case K::Int:
        // Whole numbers also fit float fields: a stored 2 arrives as 2.0. The reverse is not
        // tried; a Float value goes to setFloat alone.
        if (type.setInt) type.setInt(p, v.integer);
        else if (type.setFloat) type.setFloat(p, static_cast<double>(v.integer));
        return;
    case K::Float:
        if (type.setFloat) type.setFloat(p, v.number);
        return;
    case K::String:
        if (type.kind == FieldKind::String) *static_cast<std::string*>(p) = v.text;
        return;
    case K::Floats: {
        const float* f = v.floats;
        switch (type.kind) {
        case FieldKind::Vector2: *static_cast<Vector2*>(p) = {f[0], f[1]}; break;
        case FieldKind::Vector3: *static_cast<Vector3*>(p) = {f[0], f[1], f[2]}; break;
        case FieldKind::Vector4: *static_cast<Vector4*>(p) = {f[0], f[1], f[2], f[3]}; break;
        case FieldKind::Quaternion: *static_cast<Quaternion*>(p) = {f[0], f[1], f[2], f[3]}; break;
        case FieldKind::Color: *static_cast<Color*>(p) = {f[0], f[1], f[2], f[3]}; break;
        default: break;
        }
        return;
    }
    case K::LocalRef:
        // Points at the new copy's node, so links inside a template stay inside the copy.
        if (type.setRef) type.setRef(p, Resolve(v.node, v.component));
        return;
    case K::ExternalRef:
        if (type.setRef) type.setRef(p, v.external.Get());
        return;
    case K::NullRef:
        if (type.setRef) type.setRef(p, nullptr);
        return;
    case K::Asset:
        if (type.asAsset) type.asAsset(p)->path = v.text;
        return;
    case K::List:
        if (type.kind != FieldKind::List) return;
        // Resized before at() is used, so element addresses are taken from the final storage.
        // Unset items keep what resize gave them.
        type.resize(p, v.items.size());
        for (size_t i = 0; i < v.items.size(); ++i) Apply(type.at(p, i), *type.element, v.items[i]);
        return;
    case K::Struct: {
        if (type.kind != FieldKind::Struct) return;
        // A fresh reader counts this struct's fields from 0 but shares the builder, so nested
        // references resolve against the same objects.
        TemplateReader reader(*this, v.items, &SchemaOfStruct(type));
        type.reflect(p, reader);
        return;
    }
    case K::Calls: {
        if (type.kind != FieldKind::Calls) return;
        auto& calls = static_cast<PersistentCalls*>(p)->calls();
        calls.clear();
        for (const auto& c : v.calls) {
            // A node index selects an object of this copy; a negative one falls back to the
            // external reference.
            Object* target = c.node >= 0 ? Resolve(c.node, c.component) : c.external.Get();
            auto* component = dynamic_cast<Component*>(target);
            // Calls are bound to components, so a target that is null or a plain GameObject is
            // left out.
            if (!component || !c.method) continue;
            MethodArg arg = c.argNode >= 0 ? MethodArg(Resolve(c.argNode, c.argComponent)) : c.arg;
            calls.push_back(PersistentCall{Ref<Component>(component), c.method, std::move(arg)});
        }
        return;
    }
    }
}

// --- Instantiate --------------------------------------------------------------------------

namespace {

GameObject* InstantiateRoot(const TemplateAsset& source, const Placement& at, Scene& scene,
                            std::optional<Vector3> localScale = std::nullopt) {
    // A template has exactly one root; none or several are refused.
    if (source.roots().size() != 1) {
        Log::Error("Cannot instantiate '" + source.path() + "': it is a scene, not a template");
        return nullptr;
    }
    if (at.parent && !at.parent->IsAlive()) {
        Log::Error("Cannot instantiate '" + source.path() + "' under a destroyed parent");
        return nullptr;
    }
    const int32_t root = source.roots()[0];
    TemplateBuilder builder(source, scene);
    GameObject* copy = builder.Build(root, at.parent, false);
    builder.ApplyFields();
    if (at.siblingIndex >= 0) copy->SetSiblingIndex(at.siblingIndex);
    // Set after ApplyFields so the requested placement wins over stored transform values.
    if (at.position) copy->transform().SetPosition(*at.position);
    if (at.rotation) copy->transform().SetRotation(*at.rotation);
    if (localScale) copy->transform().SetLocalScale(*localScale);
    copy->SetActive(source.nodes()[root].active);
    return copy;
}

} // namespace

GameObject* Instantiate(const TemplateAsset& source, const Placement& at) {
    Scene& scene = at.parent ? at.parent->scene() : Engine::Current().scene();
    return InstantiateRoot(source, at, scene);
}

GameObject* Instantiate(const std::shared_ptr<const TemplateAsset>& source, const Placement& at) {
    if (!source) {
        Log::Error("Cannot instantiate a missing template");
        return nullptr;
    }
    return Instantiate(*source, at);
}

GameObject* Instantiate(const GameObject& original, const Placement& at) {
    if (!original.IsAlive()) {
        Log::Error("Cannot copy a destroyed object");
        return nullptr;
    }
    std::shared_ptr<const TemplateAsset> snapshot = TemplateAsset::Snapshot(original);
    Placement placement = at;
    if (!at.parent && original.parent()) {
        // A root copy of a child stands where the original stands in the world.
        const Transform& t = original.transform();
        // Stored local values are relative to a parent the copy does not get. With an unrotated,
        // unscaled parent at x 10 and local x 2, the copy goes to 12, not 2. A position or
        // rotation from the caller wins.
        if (!placement.position) placement.position = t.position();
        if (!placement.rotation) placement.rotation = t.rotation();
        return InstantiateRoot(*snapshot, placement, original.scene(), t.lossyScale());
    }
    // Here the stored local values hold, measured from the new parent if one was given.
    return InstantiateRoot(*snapshot, placement, at.parent ? at.parent->scene() : original.scene());
}

} // namespace engine
