#pragma once
// Field reflection. Each component class declares its fields once:
//
//     void Reflect(engine::Fields& f) override {
//         f("_title", _title).Required();
//         f("_speed", _speed);
//         f("_okButton", _okButton);              // Ref<Button>: "#ok" in a template
//         f.Method("OnPressedClosePopup", &InfoPopup::OnPressedClosePopup);
//     }
//
// One visitor serves three purposes: Read applies a parsed template's values to a new component,
// Write snapshots a live component (cloning), Describe lists the fields and methods of a class
// (skeletons, template checks, the method table). No JSON type appears here on purpose: every
// component header includes this file.
//
// Field types: bool, any integer, float, double, std::string, enums with names (specialise
// engine::EnumNames), Vector2/3/4, Quaternion, Color, Ref<T> (T a component, GameObject or an
// interface a component implements), asset references (TemplateRef, SpriteRef, TextAssetRef,
// MaterialRef), PersistentCalls (listeners in data), structs with `void Reflect(engine::Fields&)`,
// and std::vector of any of these (not std::vector<bool>).
//
// Reflect must visit the same keys in the same order every time it runs: templates are applied
// by position in that sequence, without looking keys up. A Ref<T> field needs T complete where
// Reflect is defined (include T's header, or define Reflect in the .cpp).
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Fields;
class GameObject;
struct FieldType;

// --- enums by name ------------------------------------------------------------------------

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// Specialise at global scope (or inside namespace engine) for every enum a field uses:
//
//     template <> struct engine::EnumNames<game::PopupLayer> {
//         static constexpr engine::EnumEntry<game::PopupLayer> entries[] = {
//             {game::PopupLayer::Main, "Main"}, {game::PopupLayer::Top, "Top"}};
//     };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::entries; };

// The declared name of `value`, or "" when it has none.
template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const auto& e : EnumNames<E>::entries) {
        if (e.value == value) return e.name;
    }
    return {};
}

// Sets `out` to the value named `name`; false (and `out` untouched) when no value has that name.
template <NamedEnum E>
bool ParseEnum(std::string_view name, E& out) {
    for (const auto& e : EnumNames<E>::entries) {
        if (e.name == name) {
            out = e.value;
            return true;
        }
    }
    return false;
}

// --- methods by name ----------------------------------------------------------------------

// A value handed to a method called by name, or stored with a listener in data.
class MethodArg {
public:
    using Value = std::variant<std::monostate, bool, int64_t, double, std::string, Ref<Object>, Vector2>;

    MethodArg() = default;
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, MethodArg>)
    MethodArg(T&& v) {  // NOLINT: implicit on purpose, so `Invoke(3)` and `Invoke("Shop")` read well
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, bool>) _value = v;
        else if constexpr (std::is_enum_v<D>) _value = static_cast<int64_t>(v);
        else if constexpr (std::is_integral_v<D>) _value = static_cast<int64_t>(v);
        else if constexpr (std::is_floating_point_v<D>) _value = static_cast<double>(v);
        else if constexpr (std::is_convertible_v<D, std::string_view>) _value = std::string(std::string_view(v));
        else if constexpr (std::is_same_v<D, Vector2>) _value = v;  // a swipe, a screen point
        else if constexpr (std::is_pointer_v<D>) _value = Ref<Object>(ToObject(v));
        else _value = Ref<Object>(ToObject(v.Get()));
    }

    bool empty() const noexcept { return std::holds_alternative<std::monostate>(_value); }
    const Value& value() const noexcept { return _value; }

private:
    template <class P> static Object* ToObject(P* p) {
        if constexpr (std::is_base_of_v<Object, P>) return const_cast<std::remove_const_t<P>*>(p);
        else return p ? dynamic_cast<Object*>(const_cast<std::remove_const_t<P>*>(p)) : nullptr;
    }
    Value _value;
};

// One entry of a class's method table.
struct MethodInfo {
    std::string name;
    int arity = 0;                          // 0 or 1
    const FieldType* argType = nullptr;     // the one argument's type
    // Calls the method on a component of the declaring class; false when the argument does not
    // convert to the parameter type (logged).
    std::function<bool(Component&, const MethodArg&)> invoke;
};

// A method found by name on a live component: call it with no argument or one.
class BoundMethod {
public:
    BoundMethod() = default;
    BoundMethod(Component& target, const MethodInfo& info) : _target(&target), _info(&info) {}

    explicit operator bool() const noexcept { return _info && _target; }
    int arity() const noexcept { return _info ? _info->arity : 0; }
    const std::string& name() const;
    // False when the target is gone, the method is missing or the argument does not convert.
    bool operator()(const MethodArg& arg = {}) const;

private:
    Ref<Component> _target;
    const MethodInfo* _info = nullptr;
};

// The method `name` from the method table of the component's class, or an empty BoundMethod.
BoundMethod FindMethod(Component& component, std::string_view name);
// Calls `name` on every component of `object` whose class declares it, in component order
// (call-by-name across an object). Returns how many were called.
int InvokeMethod(GameObject& object, std::string_view name, const MethodArg& arg = {});

// A listener stored in data: a target component and one of its methods, with an optional fixed
// argument. Templates write them as [{"target": "#root", "method": "OnPressedClosePopup"}],
// optionally with "class" (which component of the target) and "arg".
struct PersistentCall {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    MethodArg arg;  // empty: the invoker's argument is passed on (for one-argument methods)
};

// A list of listeners that a class exposes as a field (a button's onClick). Listeners whose
// target is gone are skipped; one that throws is logged and the others still run.
class PersistentCalls {
public:
    // Adds a call of `method` on `target`; false (logged) when its class has no such method.
    bool Add(Component& target, std::string_view method, MethodArg arg = {});
    void RemoveAll(const Component& target);
    void Clear() { _calls.clear(); }
    void Invoke(const MethodArg& arg = {}) const;

    bool empty() const noexcept { return _calls.empty(); }
    size_t size() const noexcept { return _calls.size(); }
    const std::vector<PersistentCall>& calls() const noexcept { return _calls; }
    std::vector<PersistentCall>& calls() noexcept { return _calls; }

private:
    std::vector<PersistentCall> _calls;
};

// --- field types --------------------------------------------------------------------------

enum class FieldKind : uint8_t {
    Bool, Int, Float, String, Enum, Vector2, Vector3, Vector4, Quaternion, Color,
    ObjectRef, Asset, List, Struct, Calls
};

// How the engine reads and writes one C++ field type without knowing it: a table of functions
// made once per type at compile time. Only the entries of the type's kind are set.
struct FieldType {
    FieldKind kind;
    const std::type_info* type;
    // Int and Enum: the value as a 64-bit integer, and the range of the C++ type
    int64_t (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, int64_t) = nullptr;
    int64_t minInt = 0;
    int64_t maxInt = 0;
    // Float: float or double
    double (*getFloat)(const void*) = nullptr;
    void (*setFloat)(void*, double) = nullptr;
    // Enum: declared names and values
    size_t enumCount = 0;
    std::string_view (*enumNameAt)(size_t) = nullptr;
    int64_t (*enumValueAt)(size_t) = nullptr;
    // ObjectRef: the target type, a test of an object against it, and get/set on the Ref
    const std::type_info* target = nullptr;
    bool targetIsGameObject = false;
    bool (*accepts)(const Object*) = nullptr;
    Object* (*getRef)(const void*) = nullptr;
    void (*setRef)(void*, Object*) = nullptr;
    // Asset
    AssetKind assetKind = AssetKind::Other;
    AssetRef* (*asAsset)(void*) = nullptr;
    // List
    const FieldType* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
    // Struct: its own Reflect, and a default-made instance for Describe
    void (*reflect)(void*, Fields&) = nullptr;
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
};

namespace detail {

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };
template <class T>
concept ReflectStruct = std::is_class_v<T> && !std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                        requires(T& t, Fields& f) { t.Reflect(f); };
template <class> inline constexpr bool kUnsupported = false;

template <class T> constexpr FieldType MakeFieldType();

} // namespace detail

// The type table of T (a constant: its address identifies the type).
template <class T>
inline constexpr FieldType kFieldTypeOf = detail::MakeFieldType<T>();

template <class T>
const FieldType& FieldTypeOf() noexcept {
    return kFieldTypeOf<T>;
}

// --- the visitor --------------------------------------------------------------------------

class Fields {
public:
    enum class Mode : uint8_t { Read, Write, Describe };

    explicit Fields(Mode mode) noexcept : _mode(mode) {}
    virtual ~Fields() = default;
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    Mode GetMode() const noexcept { return _mode; }

    // Declares a field; see the list of types at the top of this file.
    template <class T>
    Fields& operator()(std::string_view key, T& value) {
        Field(key, &value, kFieldTypeOf<std::remove_cv_t<T>>);
        return *this;
    }
    // The field declared last must be set by every template that has this component.
    Fields& Required() {
        MarkRequired();
        return *this;
    }

    // Methods that listeners in data and call-by-name may call (one table per class).
    template <class C>
    Fields& Method(std::string_view name, void (C::*m)()) {
        if (_mode == Mode::Describe) {
            AddMethod(MethodInfo{std::string(name), 0, nullptr,
                                 [m](Component& c, const MethodArg&) {
                                     (Cast<C>(c).*m)();
                                     return true;
                                 }});
        }
        return *this;
    }
    template <class C>
    Fields& Method(std::string_view name, void (C::*m)() const) {
        if (_mode == Mode::Describe) {
            AddMethod(MethodInfo{std::string(name), 0, nullptr,
                                 [m](Component& c, const MethodArg&) {
                                     (Cast<C>(c).*m)();
                                     return true;
                                 }});
        }
        return *this;
    }
    template <class C, class A>
    Fields& Method(std::string_view name, void (C::*m)(A)) {
        using Arg = std::remove_cvref_t<A>;
        if (_mode == Mode::Describe) {
            AddMethod(MethodInfo{std::string(name), 1, &kFieldTypeOf<Arg>,
                                 [m](Component& c, const MethodArg& arg) {
                                     Arg value{};
                                     if (!ConvertArg(arg, &value, kFieldTypeOf<Arg>)) return false;
                                     (Cast<C>(c).*m)(value);
                                     return true;
                                 }});
        }
        return *this;
    }

    // Converts a MethodArg into a value of the given field type (numbers, names of enums,
    // strings, objects to Refs); false (logged) when it does not fit.
    static bool ConvertArg(const MethodArg& arg, void* out, const FieldType& type);

protected:
    virtual void Field(std::string_view key, void* value, const FieldType& type) = 0;
    virtual void MarkRequired() {}
    virtual void AddMethod(MethodInfo method) { (void)method; }

private:
    template <class C> static C& Cast(Component& c) {
        if constexpr (std::is_base_of_v<Component, C>) return static_cast<C&>(c);
        else return dynamic_cast<C&>(c);
    }

    Mode _mode;
};

// --- type tables --------------------------------------------------------------------------

namespace detail {

template <class T>
constexpr FieldType MakeFieldType() {
    FieldType t{FieldKind::Bool, &typeid(T)};
    if constexpr (std::is_same_v<T, bool>) {
        t.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>, "an enum field needs a specialisation of engine::EnumNames");
        t.kind = FieldKind::Enum;
        t.getInt = +[](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
        t.setInt = +[](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
        t.enumCount = std::size(EnumNames<T>::entries);
        t.enumNameAt = +[](size_t i) { return EnumNames<T>::entries[i].name; };
        t.enumValueAt = +[](size_t i) { return static_cast<int64_t>(EnumNames<T>::entries[i].value); };
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "64-bit unsigned fields are not supported");
        t.kind = FieldKind::Int;
        t.getInt = +[](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
        t.setInt = +[](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
        t.minInt = static_cast<int64_t>(std::numeric_limits<T>::min());
        t.maxInt = static_cast<int64_t>(std::numeric_limits<T>::max());
    } else if constexpr (std::is_floating_point_v<T>) {
        t.kind = FieldKind::Float;
        t.getFloat = +[](const void* p) { return static_cast<double>(*static_cast<const T*>(p)); };
        t.setFloat = +[](void* p, double v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (std::is_same_v<T, std::string>) {
        t.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        t.kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        t.kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<T, Vector4>) {
        t.kind = FieldKind::Vector4;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        t.kind = FieldKind::Quaternion;
    } else if constexpr (std::is_same_v<T, Color>) {
        t.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<T, PersistentCalls>) {
        t.kind = FieldKind::Calls;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        t.kind = FieldKind::ObjectRef;
        t.target = &typeid(Target);
        t.targetIsGameObject = std::is_same_v<Target, GameObject>;
        t.accepts = +[](const Object* o) { return o && dynamic_cast<const Target*>(o) != nullptr; };
        t.getRef = +[](const void* p) -> Object* {
            Target* target = static_cast<const T*>(p)->Get();
            if constexpr (std::is_base_of_v<Object, Target>) return target;
            else return target ? dynamic_cast<Object*>(target) : nullptr;
        };
        t.setRef = +[](void* p, Object* o) { *static_cast<T*>(p) = T(o ? dynamic_cast<Target*>(o) : nullptr); };
    } else if constexpr (std::is_base_of_v<AssetRef, T>) {
        t.kind = FieldKind::Asset;
        if constexpr (requires { T::kKind; }) t.assetKind = T::kKind;
        t.asAsset = +[](void* p) -> AssetRef* { return static_cast<T*>(p); };
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        static_assert(!std::is_same_v<E, bool>, "std::vector<bool> fields are not supported");
        t.kind = FieldKind::List;
        t.element = &kFieldTypeOf<E>;
        t.size = +[](const void* p) { return static_cast<const T*>(p)->size(); };
        t.resize = +[](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        t.at = +[](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (ReflectStruct<T>) {
        t.kind = FieldKind::Struct;
        t.reflect = +[](void* p, Fields& f) { static_cast<T*>(p)->Reflect(f); };
        t.create = +[]() -> void* { return new T(); };
        t.destroy = +[](void* p) { delete static_cast<T*>(p); };
    } else {
        static_assert(kUnsupported<T>, "this type cannot be a reflected field");
    }
    return t;
}

} // namespace detail

} // namespace engine
