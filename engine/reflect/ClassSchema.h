#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"

namespace engine {

struct StructSchema;

// One declared field, in Reflect order.
struct FieldInfo {
    std::string key;
    const FieldType* type = nullptr;
    bool required = false;
    // For structs (and lists of structs, at any depth): the struct's own fields.
    const StructSchema* nested = nullptr;
};

// What Reflect declares for one class or struct, found once by running it in Describe mode.
// Field ordinals are positions in `fields`; templates store values by ordinal.
struct StructSchema {
    std::string typeName;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, size_t> fieldIndex;
    std::vector<MethodInfo> methods;  // classes only

    const FieldInfo* FindField(std::string_view key) const;
    long FieldOrdinal(std::string_view key) const;
    const MethodInfo* FindMethod(std::string_view name) const;
};

// The schema of a registered class (made once from a temporary instance, then cached).
const StructSchema& SchemaOf(const ClassInfo& info);
// The schema of a live component's class, registered or not (found from the instance itself).
const StructSchema& SchemaOf(const Component& component);
// The schema of a struct field type.
const StructSchema& SchemaOfStruct(const FieldType& structType);

// True when components of `info` can fill a Ref field of `refType` (dynamic_cast, found once).
bool ClassAccepts(const ClassInfo& info, const FieldType& refType);

// A readable name of a C++ type ("game::IPlayerData") for messages.
std::string TypeDisplayName(const std::type_info& type);
// The name a skeleton shows for a field type ("float", "Ref<Button>", "list<int>", ...).
std::string FieldTypeDisplayName(const FieldType& type);

} // namespace engine
