/*
 * Calls component methods by name and converts the loosely typed argument on the way. A lookup in
 * the class schema yields a MethodInfo, whose invoke wrapper runs ConvertArg for a one-argument
 * method and then calls the member function. Targets are held as Ref and read again just before
 * the call, because an earlier call may have destroyed them. The call-by-name and listener loops
 * run over copies and wrap their calls in SafeCall, while a BoundMethod calls straight through.
 */
#include "engine/reflect/Fields.h"

#include <charconv>
#include <cmath>

#include "engine/core/SafeCall.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassSchema.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

std::string DescribeArg(const MethodArg& arg) {
    struct Visit {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char text[32];
            // With no precision given, to_chars writes the shortest text that reads back as the
            // same double, at most 24 characters, so the buffer cannot overflow and the error code
            // is not checked.
            auto end = std::to_chars(text, text + sizeof text, d).ptr;
            return std::string(text, end);
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const Ref<Object>& o) const {
            Object* p = o.Get();
            return p ? "object '" + p->GetName() + "'" : "a missing object";
        }
        std::string operator()(Vector2 v) const { return "(" + (*this)(double(v.x)) + ", " + (*this)(double(v.y)) + ")"; }
    };
    return std::visit(Visit{}, arg.value());
}

// The result is false in every case, so a caller can log and fail in one return statement.
bool ArgMismatch(const MethodArg& arg, const FieldType& type) {
    Log::Error("Cannot pass " + DescribeArg(arg) + " to a parameter of type " + FieldTypeDisplayName(type));
    return false;
}

// An object or component as the object a Ref of `type` wants: the component of the right class
// on a game object, the game object of a component.
Object* AdaptObject(Object* o, const FieldType& type) {
    // Null goes straight back, which lets the caller tell an empty reference from an object that
    // does not fit.
    if (!o || type.accepts(o)) return o;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        for (size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (type.accepts(c)) return c;
        }
        return nullptr;
    }
    // A component of the wrong class stands for its whole game object: a Text passed to a
    // Ref<Button> parameter yields the first Button beside it. The recursion goes one level deep,
    // since a GameObject is handled by the branch above.
    if (auto* c = dynamic_cast<Component*>(o)) return AdaptObject(&c->gameObject(), type);
    return nullptr;
}

} // namespace

// `out` is written only on success, so after a false return it still holds what the caller put
// there. The Method wrapper value-initialises its argument first, so a call without one passes 0,
// false or an empty string.
bool Fields::ConvertArg(const MethodArg& arg, void* out, const FieldType& type) {
    const auto& v = arg.value();
    // No argument: the parameter keeps its default value, as for a listener without one.
    if (std::holds_alternative<std::monostate>(v)) return true;
    switch (type.kind) {
    case FieldKind::Bool:
        if (auto* b = std::get_if<bool>(&v)) return *static_cast<bool*>(out) = *b, true;
        if (auto* i = std::get_if<int64_t>(&v)) return *static_cast<bool*>(out) = *i != 0, true;
        return ArgMismatch(arg, type);
    // A double is taken only when it is whole: 3.0 becomes 3 and 3.5 is refused. NaN fails the
    // equality test, and the 9e18 bound rejects infinity and keeps the cast inside the int64_t
    // range.
    case FieldKind::Int: {
        int64_t value = 0;
        if (auto* i = std::get_if<int64_t>(&v)) value = *i;
        else if (auto* d = std::get_if<double>(&v); d && std::trunc(*d) == *d && std::fabs(*d) < 9e18) value = static_cast<int64_t>(*d);
        else if (auto* b = std::get_if<bool>(&v)) value = *b ? 1 : 0;
        else return ArgMismatch(arg, type);
        // setInt casts without checking, so the range is tested here: 300 for a uint8_t is refused
        // instead of wrapping to 44.
        if (value < type.minInt || value > type.maxInt) return ArgMismatch(arg, type);
        type.setInt(out, value);
        return true;
    }
    case FieldKind::Float:
        if (auto* d = std::get_if<double>(&v)) return type.setFloat(out, *d), true;
        if (auto* i = std::get_if<int64_t>(&v)) return type.setFloat(out, static_cast<double>(*i)), true;
        return ArgMismatch(arg, type);
    case FieldKind::String:
        if (auto* s = std::get_if<std::string>(&v)) return *static_cast<std::string*>(out) = *s, true;
        return ArgMismatch(arg, type);
    case FieldKind::Enum:
        // Text is matched against the declared names and an integer against the declared values,
        // so a number without an entry is refused even if it fits the underlying type.
        for (size_t e = 0; e < type.enumCount; ++e) {
            auto* s = std::get_if<std::string>(&v);
            auto* i = std::get_if<int64_t>(&v);
            if ((s && type.enumNameAt(e) == *s) || (i && type.enumValueAt(e) == *i)) {
                type.setInt(out, type.enumValueAt(e));
                return true;
            }
        }
        return ArgMismatch(arg, type);
    case FieldKind::Vector2:
        if (auto* p = std::get_if<Vector2>(&v)) return *static_cast<Vector2*>(out) = *p, true;
        return ArgMismatch(arg, type);
    case FieldKind::ObjectRef:
        if (auto* o = std::get_if<Ref<Object>>(&v)) {
            Object* target = o->Get();
            Object* adapted = AdaptObject(target, type);
            // An argument whose object is null or already destroyed clears the Ref and succeeds; a
            // live object that cannot be adapted is an error.
            if (target && !adapted) return ArgMismatch(arg, type);
            type.setRef(out, adapted);
            return true;
        }
        return ArgMismatch(arg, type);
    default:
        return ArgMismatch(arg, type);
    }
}

// --- methods ------------------------------------------------------------------------------

const std::string& BoundMethod::name() const {
    // The name is returned by reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return _info ? _info->name : none;
}

bool BoundMethod::operator()(const MethodArg& arg) const {
    Component* target = _target.Get();
    if (!target || !_info) return false;
    return _info->invoke(*target, arg);
}

BoundMethod FindMethod(Component& component, std::string_view name) {
    const MethodInfo* m = SchemaOf(component).FindMethod(name);
    return m ? BoundMethod(component, *m) : BoundMethod();
}

int InvokeMethod(GameObject& object, std::string_view name, const MethodArg& arg) {
    // The component list may change while methods run: collect the targets first.
    std::vector<std::pair<Ref<Component>, const MethodInfo*>> targets;
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (const MethodInfo* m = SchemaOf(*c).FindMethod(name)) targets.emplace_back(Ref<Component>(c), m);
    }
    int called = 0;
    for (auto& target : targets) {
        Component* c = target.first.Get();
        const MethodInfo* m = target.second;
        if (!c) continue;
        // The result of invoke is dropped, so a method whose argument did not convert still counts
        // as called.
        SafeCall(c, m->name.c_str(), [&] { m->invoke(*c, arg); });
        ++called;
    }
    return called;
}

// --- listeners ----------------------------------------------------------------------------

bool PersistentCalls::Add(Component& target, std::string_view method, MethodArg arg) {
    const StructSchema& schema = SchemaOf(target);
    const MethodInfo* m = schema.FindMethod(method);
    if (!m) {
        Log::Error(schema.typeName + " has no method '" + std::string(method) + "' to listen with");
        return false;
    }
    // The entry does not own the MethodInfo, so the class's method table must outlive this list.
    _calls.push_back(PersistentCall{Ref<Component>(&target), m, std::move(arg)});
    return true;
}

void PersistentCalls::RemoveAll(const Component& target) {
    std::erase_if(_calls, [&](const PersistentCall& c) { return c.target.GetHandle() == target.GetHandle(); });
}

void PersistentCalls::Invoke(const MethodArg& arg) const {
    // A listener may add or remove listeners: run over the list as it was.
    std::vector<PersistentCall> calls = _calls;
    // Working on the copy means a listener removed during the run is still called this time, and
    // one added waits for the next Invoke.
    for (const auto& call : calls) {
        Component* target = call.target.Get();
        if (!target || !call.method) continue;
        // A stored argument wins over the invoker's: an entry holding 3 receives 3 even from
        // Invoke(true).
        const MethodArg& value = call.arg.empty() ? arg : call.arg;
        SafeCall(target, call.method->name.c_str(), [&] { call.method->invoke(*target, value); });
    }
}

} // namespace engine
