/*
 * Builds and caches descriptions of the fields and methods that classes and structs declare in
 * Reflect. A SchemaOf function first looks in the cache by C++ type; on a miss it enters an empty
 * schema, runs Reflect on an instance with a DescribeVisitor, and then links the schemas of nested
 * structs. ClassAccepts caches its answers in the same place, and the display-name functions turn
 * types into text for messages.
 */
#include "engine/reflect/ClassSchema.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeindex>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Schemas describe code, not game state: one cache for the process is right.
struct SchemaCache {
    // The unique_ptr keeps each schema at a fixed address while the map grows, which the returned
    // references and the nested pointers rely on.
    std::unordered_map<std::type_index, std::unique_ptr<StructSchema>> byType;
    // Keyed by address, so both the ClassInfo and the FieldType must stay where they are for as
    // long as the cache is used.
    std::map<std::pair<const ClassInfo*, const FieldType*>, bool> accepts;
};

SchemaCache& SchemaCacheInstance() {
    static SchemaCache* cache = new SchemaCache();  // leaked: schemas are used until exit
    return *cache;
}

// Peels off list layers first: a list of lists of a struct gives that struct's schema, while a
// list of ints gives null.
const StructSchema* NestedSchemaOf(const FieldType& type) {
    const FieldType* t = &type;
    while (t->kind == FieldKind::List) t = t->element;
    return t->kind == FieldKind::Struct ? &SchemaOfStruct(*t) : nullptr;
}

// Runs Reflect in Describe mode and keeps what it declares.
class DescribeVisitor final : public Fields {
public:
    explicit DescribeVisitor(StructSchema& out) : Fields(Mode::Describe), _out(out) {}

protected:
    // The field's address is ignored, so a schema stays valid after the instance it was made from
    // is destroyed.
    void Field(std::string_view key, void*, const FieldType& type) override {
        std::string name(key);
        if (_out.fieldIndex.count(name)) {
            Log::Error(_out.typeName + " declares field '" + name + "' twice");
            // Without this, a MarkRequired call that follows the duplicate would mark the field
            // declared before it.
            _last = nullptr;
            return;
        }
        // The size before the push is the new field's ordinal: the first field gets 0, the third
        // gets 2. The name is copied here because the next line moves it away.
        _out.fieldIndex.emplace(name, _out.fields.size());
        _out.fields.push_back(FieldInfo{std::move(name), &type, false, nullptr});
        // Valid only until the next push, which may move the vector's storage; a later Field call
        // sets it anew. _pendingNested stores indexes for the same reason.
        _last = &_out.fields.back();
        _pendingNested.push_back(_out.fields.size() - 1);
    }
    void MarkRequired() override {
        if (_last) _last->required = true;
    }
    void AddMethod(MethodInfo method) override {
        for (auto& m : _out.methods) {
            if (m.name == method.name) {
                Log::Error(_out.typeName + " declares method '" + method.name + "' twice");
                return;
            }
        }
        _out.methods.push_back(std::move(method));
    }

public:
    // Nested struct schemas are made after the walk, so a struct may contain a list of itself.
    void FinishNested() {
        // For a struct that holds a list of itself, this finds the schema already in the cache,
        // though its nested links are still being filled in, and points back to it.
        for (size_t i : _pendingNested) _out.fields[i].nested = NestedSchemaOf(*_out.fields[i].type);
    }

private:
    StructSchema& _out;
    FieldInfo* _last = nullptr;
    std::vector<size_t> _pendingNested;
};

// The schema enters the cache before it is filled. That is what stops the recursion when a struct
// refers to itself, directly or through another struct.
StructSchema& NewSchema(std::type_index key, std::string typeName) {
    auto& slot = SchemaCacheInstance().byType[key];
    slot = std::make_unique<StructSchema>();
    slot->typeName = std::move(typeName);
    return *slot;
}

void DescribeInto(StructSchema& schema, const std::function<void(Fields&)>& reflect) {
    DescribeVisitor visitor(schema);
    reflect(visitor);
    visitor.FinishNested();
}

} // namespace

const FieldInfo* StructSchema::FindField(std::string_view key) const {
    long i = FieldOrdinal(key);
    return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

// Returns -1 for an unknown key, since 0 is a real ordinal.
long StructSchema::FieldOrdinal(std::string_view key) const {
    auto it = fieldIndex.find(std::string(key));
    return it == fieldIndex.end() ? -1 : static_cast<long>(it->second);
}

const MethodInfo* StructSchema::FindMethod(std::string_view name) const {
    for (auto& m : methods) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

const StructSchema& SchemaOf(const ClassInfo& info) {
    auto& cache = SchemaCacheInstance().byType;
    auto it = cache.find(info.type);
    if (it != cache.end()) return *it->second;
    StructSchema& schema = NewSchema(info.type, info.name);
    // This component exists only to be walked by Reflect and is destroyed on return.
    std::unique_ptr<Component> probe = info.create();
    DescribeInto(schema, [&](Fields& f) { probe->Reflect(f); });
    return schema;
}

const StructSchema& SchemaOf(const Component& component) {
    std::type_index key(typeid(component));
    auto& cache = SchemaCacheInstance().byType;
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;
    const ClassInfo* info = ClassRegistry::Global().Find(key);
    // A registered class takes the other overload, so its schema carries the registered name
    // instead of the C++ one.
    if (info) return SchemaOf(*info);
    StructSchema& schema = NewSchema(key, TypeDisplayName(typeid(component)));
    // Describe only takes the addresses of the fields; it never changes them.
    DescribeInto(schema, [&](Fields& f) { const_cast<Component&>(component).Reflect(f); });
    return schema;
}

const StructSchema& SchemaOfStruct(const FieldType& structType) {
    std::type_index key(*structType.type);
    auto& cache = SchemaCacheInstance().byType;
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;
    StructSchema& schema = NewSchema(key, TypeDisplayName(*structType.type));
    // The instance is known only as a void pointer, so the field type's own create and destroy
    // functions must be used as a pair.
    void* instance = structType.create();
    DescribeInto(schema, [&](Fields& f) { structType.reflect(instance, f); });
    structType.destroy(instance);
    return schema;
}

bool ClassAccepts(const ClassInfo& info, const FieldType& refType) {
    auto key = std::make_pair(&info, &refType);
    auto& cache = SchemaCacheInstance().accepts;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // The test needs a real object, so one is made for the first question about a pair; later
    // calls with the same pair make none.
    std::unique_ptr<Component> probe = info.create();
    bool ok = refType.accepts(probe.get());
    cache.emplace(key, ok);
    return ok;
}

std::string TypeDisplayName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free, which also
    // accepts the null of a failed call. On failure the raw type name is used.
    std::free(demangled);
    return name;
}

// Works recursively through lists, so a list of lists of int reads list<list<int>>. An enum shows
// its choices, as in enum Left | Right.
std::string FieldTypeDisplayName(const FieldType& type) {
    switch (type.kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Enum: {
        std::string names;
        for (size_t i = 0; i < type.enumCount; ++i) {
            if (i) names += " | ";
            names += std::string(type.enumNameAt(i));
        }
        return "enum " + names;
    }
    case FieldKind::Vector2: return "Vector2";
    case FieldKind::Vector3: return "Vector3";
    case FieldKind::Vector4: return "Vector4";
    case FieldKind::Quaternion: return "Quaternion";
    case FieldKind::Color: return "Color";
    case FieldKind::ObjectRef: {
        // The target may be a type that was never registered, such as an interface; its C++ name
        // is shown then. A GameObject target takes precedence over both.
        const ClassInfo* cls = ClassRegistry::Global().Find(std::type_index(*type.target));
        std::string target = type.targetIsGameObject ? "GameObject" : cls ? cls->name : TypeDisplayName(*type.target);
        return "Ref<" + target + ">";
    }
    case FieldKind::Asset:
        switch (type.assetKind) {
        case AssetKind::Template: return "template path";
        case AssetKind::Sprite: return "sprite path";
        case AssetKind::Text: return "text asset path";
        case AssetKind::Material: return "material name";
        case AssetKind::Other: return "asset path";
        }
        // Reached only when the asset kind matches none of the cases above.
        return "asset path";
    case FieldKind::List: return "list<" + FieldTypeDisplayName(*type.element) + ">";
    case FieldKind::Struct: return TypeDisplayName(*type.type);
    case FieldKind::Calls: return "listeners";
    }
    return "?";
}

} // namespace engine
