// Snapshots of live object trees: the Write mode of Reflect, used to clone objects through the
// same path that instantiates templates.
#include <unordered_map>

#include "engine/assets/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassSchema.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Copies a live object tree into a template asset in two passes that share one set of lookup
// tables. Snapshot calls Run, which walks the hierarchy and records nodes, poses and component
// slots, and then CaptureAll, which has each recorded component reflect its fields into a Writer.
// The Writer passes each field to Value, which recurses for lists and structs and asks RefValue
// whether a reference points inside the tree. The passes cannot be merged, because a field may
// refer to an object that comes later in the hierarchy and has no index until the walk is over.
uint64_t SnapshotHandleKey(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }

} // namespace

// One instance serves one snapshot: the tables only grow, and the raw component pointers gathered
// by Run are used again in CaptureAll, so the live tree must not change between the two calls.
class TemplateSnapshotter {
public:
    // The returned asset still has empty field lists; CaptureAll fills them through the same
    // shared pointer.
    std::shared_ptr<const TemplateAsset> Run(const GameObject& root) {
        _asset = std::make_shared<TemplateAsset>();
        _asset->_path = root.GetName();
        _asset->_file = "(copy of '" + root.GetPath() + "')";
        // The parent is -1 even if the live root has one, so the snapshot stands alone. The root
        // is appended first and therefore gets index 0.
        Index(root, -1);
        _asset->_roots.push_back(0);
        return _asset;
    }

private:
    // Pass 1: number every object and component of the tree, so references can be made local.
    void Index(const GameObject& object, int32_t parent) {
        int32_t index = static_cast<int32_t>(_asset->_nodes.size());
        _asset->_nodes.emplace_back();
        // This reference is good only until the recursion below appends more nodes, which can move
        // the vector's storage; code that runs after that must go through the index.
        TemplateNode& node = _asset->_nodes.back();
        node.name = object.GetName();
        node.tag = object.tag();
        node.layer = object.layer();
        node.active = object.activeSelf();
        // A copy belongs to the scene it is made in: surviving a scene load is not copied.
        node.surviveSceneLoad = false;
        node.parent = parent;
        const Transform& t = object.transform();
        node.position = t.localPosition();
        node.rotation = t.localRotation();
        node.scale = t.localScale();
        // The parent was appended before its children, so its entry exists, and pushing in
        // visiting order keeps the sibling order.
        if (parent >= 0) _asset->_nodes[parent].children.push_back(index);
        // Component -1 stands for the object itself, as in LocalRef values.
        _objects[SnapshotHandleKey(object.GetHandle())] = {index, -1};

        const ClassRegistry& registry = ClassRegistry::Global();
        for (size_t i = 0; i < object.componentCount(); ++i) {
            Component* c = object.GetComponentAt(i);
            if (!c->IsAlive()) continue;
            const ClassInfo* cls = registry.FindFor(*c);
            if (!cls && i == 0) {
                // The first component is the transform, whatever happens: copy it as a plain one.
                Log::Error("Cannot copy the " + TypeDisplayName(typeid(*c)) + " of '" + object.GetPath() +
                           "': its class is not registered; the copy gets a Transform");
                cls = registry.Find<Transform>();
            }
            if (!cls) {
                Log::Error("Cannot copy a " + TypeDisplayName(typeid(*c)) + " of '" + object.GetPath() +
                           "': its class is not registered");
                continue;
            }
            TemplateComponent tc;
            tc.cls = cls;
            tc.schema = &SchemaOf(*cls);
            tc.enabled = c->enabled();
            // The slot counts copied components, not live ones. If live component 1 of three is
            // skipped, live component 2 gets slot 1, and references to it must use that number.
            int32_t ci = static_cast<int32_t>(_asset->_nodes[index].components.size());
            _asset->_nodes[index].components.push_back(tc);
            // This list and _componentSlots grow together, so entry i of one always describes
            // entry i of the other.
            _components.push_back(c);
            _componentSlots.push_back({index, ci});
            _objects[SnapshotHandleKey(c->GetHandle())] = {index, ci};
        }
        for (size_t i = 0; i < object.childCount(); ++i) {
            const GameObject* child = object.GetChild(i);
            // Recursing here, after the node itself is stored, gives the pre-order that
            // TemplateNode requires. A child awaiting destruction is left out with its whole
            // subtree.
            if (!child->IsDestroyPending()) Index(*child, index);
        }
    }

public:
    // Pass 2: every component's fields, in Write mode.
    void CaptureAll() {
        for (size_t i = 0; i < _components.size(); ++i) {
            auto [node, ci] = _componentSlots[i];
            TemplateComponent& tc = _asset->_nodes[node].components[ci];
            // The Writer appends straight into the stored component. That reference stays valid
            // because this pass adds no nodes or components.
            Writer writer(*this, tc.fields);
            _components[i]->Reflect(writer);
        }
    }

private:
    class Writer final : public Fields {
    public:
        Writer(TemplateSnapshotter& owner, std::vector<TemplateValue>& out) : Fields(Mode::Write), _owner(owner), _out(out) {}

    protected:
        void Field(std::string_view, void* value, const FieldType& type) override {
            // The position in the output is the field's ordinal, so exactly one value must be
            // pushed per call, in Reflect's order; the key itself is not needed.
            _out.push_back(_owner.Value(value, type));
        }

    private:
        TemplateSnapshotter& _owner;
        std::vector<TemplateValue>& _out;
    };

    TemplateValue RefValue(Object* o) {
        TemplateValue v;
        if (!o) {
            // A null reference is recorded explicitly, since Unset would leave the copy with the
            // component's default instead of null.
            v.kind = TemplateValue::Kind::NullRef;
            return v;
        }
        // Only objects and components that Index registered are found here; any other target is
        // kept as an external reference.
        auto it = _objects.find(SnapshotHandleKey(o->GetHandle()));
        if (it != _objects.end()) {
            v.kind = TemplateValue::Kind::LocalRef;
            v.node = it->second.first;
            v.component = it->second.second;
        } else {
            v.kind = TemplateValue::Kind::ExternalRef;
            v.external = Ref<Object>(o);
        }
        return v;
    }

    // Converts the field at p according to its type. A kind without a case would come back as
    // Unset, which still takes up its ordinal and keeps later fields aligned.
    TemplateValue Value(void* p, const FieldType& type) {
        using K = TemplateValue::Kind;
        TemplateValue v;
        auto floats = [&](const float* f, int n) {
            v.kind = K::Floats;
            // n may be at most 4, the size of the array; unused places stay 0, so a Vector2 of (1,
            // 2) is stored as 1, 2, 0, 0.
            for (int i = 0; i < n; ++i) v.floats[i] = f[i];
        };
        switch (type.kind) {
        case FieldKind::Bool: v.kind = K::Bool; v.boolean = *static_cast<bool*>(p); break;
        case FieldKind::Int:
        // Enums are stored by number, not by name, so they share the integer path.
        case FieldKind::Enum: v.kind = K::Int; v.integer = type.getInt(p); break;
        case FieldKind::Float: v.kind = K::Float; v.number = type.getFloat(p); break;
        case FieldKind::String: v.kind = K::String; v.text = *static_cast<std::string*>(p); break;
        case FieldKind::Vector2: { auto* x = static_cast<Vector2*>(p); float f[2] = {x->x, x->y}; floats(f, 2); break; }
        case FieldKind::Vector3: { auto* x = static_cast<Vector3*>(p); float f[3] = {x->x, x->y, x->z}; floats(f, 3); break; }
        case FieldKind::Vector4: { auto* x = static_cast<Vector4*>(p); float f[4] = {x->x, x->y, x->z, x->w}; floats(f, 4); break; }
        case FieldKind::Quaternion: { auto* x = static_cast<Quaternion*>(p); float f[4] = {x->x, x->y, x->z, x->w}; floats(f, 4); break; }
        case FieldKind::Color: { auto* x = static_cast<Color*>(p); float f[4] = {x->r, x->g, x->b, x->a}; floats(f, 4); break; }
        case FieldKind::ObjectRef: v = RefValue(type.getRef(p)); break;
        // Only the path is recorded, not the asset it leads to.
        case FieldKind::Asset: v.kind = K::Asset; v.text = type.asAsset(p)->path; break;
        case FieldKind::List: {
            v.kind = K::List;
            size_t n = type.size(p);
            v.items.reserve(n);
            // Each element goes through Value with the element type, so lists of structs,
            // references or further lists work: three references become a List with three
            // reference items.
            for (size_t i = 0; i < n; ++i) v.items.push_back(Value(type.at(p, i), *type.element));
            break;
        }
        case FieldKind::Struct: {
            v.kind = K::Struct;
            // A struct gets its own Writer, so its ordinals start again at 0 inside v.items.
            Writer writer(*this, v.items);
            type.reflect(p, writer);
            break;
        }
        case FieldKind::Calls: {
            v.kind = K::Calls;
            for (const PersistentCall& call : static_cast<PersistentCalls*>(p)->calls()) {
                TemplateValue::Call c;
                c.method = call.method;
                c.arg = call.arg;
                // The target decides how the listener is stored: one on slot 2 of node 1 becomes
                // node 1, component 2, and so will point at the copy's own component.
                TemplateValue target = RefValue(call.target.Get());
                if (target.kind == K::LocalRef) {
                    c.node = target.node;
                    c.component = target.component;
                } else if (target.kind == K::ExternalRef) {
                    // The original Ref<Component> is kept because target.external is only a
                    // Ref<Object>.
                    c.external = call.target;
                } else {
                    continue;  // its target is gone: the copy does not get it
                }
                // An argument that is an object of the copied tree points into the copy.
                if (auto* o = std::get_if<Ref<Object>>(&call.arg.value())) {
                    TemplateValue arg = RefValue(o->Get());
                    if (arg.kind == K::LocalRef) {
                        // The copied argument still refers to the source object, so it is cleared
                        // and replaced by indices. Arguments that are null or outside the tree
                        // keep the value copied above.
                        c.arg = MethodArg();
                        c.argNode = arg.node;
                        c.argComponent = arg.component;
                    }
                }
                v.calls.push_back(std::move(c));
            }
            break;
        }
        }
        return v;
    }

    std::shared_ptr<TemplateAsset> _asset;
    std::vector<Component*> _components;
    std::vector<std::pair<int32_t, int32_t>> _componentSlots;
    // Keys hold the handle's index in the upper 32 bits and its generation in the lower: index 5,
    // generation 3 gives 0x500000003. Values are node index and component slot.
    std::unordered_map<uint64_t, std::pair<int32_t, int32_t>> _objects;
};

std::shared_ptr<const TemplateAsset> TemplateAsset::Snapshot(const GameObject& root) {
    TemplateSnapshotter snapshotter;
    // Run must come first, as CaptureAll walks the component list it builds. The asset becomes
    // read-only to callers only on return, after its fields are filled.
    auto asset = snapshotter.Run(root);
    snapshotter.CaptureAll();
    return asset;
}

} // namespace engine
