/*
 * Supplies classes whose Reflect methods give the names under which their fields and methods can
 * be reached, so that tests can work from text alone. RegisterReflectTestComponents has to run
 * before a class is looked up by name. Probe records calls in plain members, while Journal objects
 * write to one log shared by the whole process, which shows the order of callbacks across objects.
 */
#pragma once
// Small components with one field of every kind, shared by the reflection and template tests.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace reflecttest {

enum class Mood { Calm, Angry, Sleepy };

} // namespace reflecttest

// A specialization must stand in a namespace that encloses the template, hence the break in
// `reflecttest`, and must come before the first use of Mood's names. An enumerator added to Mood
// needs an entry here too; the stub test expects the names in this order.
template <>
struct engine::EnumNames<reflecttest::Mood> {
    static constexpr engine::EnumEntry<reflecttest::Mood> entries[] = {
        {reflecttest::Mood::Calm, "Calm"}, {reflecttest::Mood::Angry, "Angry"}, {reflecttest::Mood::Sleepy, "Sleepy"}};
};

namespace reflecttest {

// Callbacks of every Journal, as "<object>:<callback>".
inline std::vector<std::string>& JournalLog() {
    // One log for all source files, since the function is inline. Nothing here empties it, so
    // entries of earlier tests remain until a test clears them.
    static std::vector<std::string> log;
    return log;
}

struct Reward {
    std::string id;
    int count = 0;
    // Not an override: Reward is a plain struct, reflected as a part of the component that holds
    // it.
    void Reflect(engine::Fields& f) {
        f("id", id).Required();
        f("count", count);
    }
};

class Label : public engine::Component {
public:
    std::string text;
    engine::Color color;
    void Reflect(engine::Fields& f) override {
        // Templates use the key "_text", not the member's name.
        f("_text", text);
        f("_color", color);
    }
};

// Not derived from Component, so a reference or binding by this type has to find the interface on
// a component of another class.
struct ITalker {
    virtual ~ITalker() = default;
    virtual std::string Talk() = 0;
};

class Talker : public engine::Component, public ITalker {
public:
    std::string Talk() override { return "hello from " + gameObject().GetName(); }
};

// One field of every kind, and a few methods for listeners and call-by-name.
class Probe : public engine::Component {
public:
    int count = 0;
    float speed = 1.5f;
    double weight = 0.0;
    bool flag = false;
    uint8_t small = 0;
    std::string title;
    Mood mood = Mood::Calm;
    engine::Vector2 size;
    engine::Vector3 offset;
    engine::Quaternion turn;
    engine::Color tint;
    engine::Ref<Label> label;
    engine::Ref<engine::GameObject> other;
    engine::Ref<ITalker> talker;
    std::vector<engine::Ref<Label>> labels;
    std::vector<int> numbers;
    std::vector<Reward> rewards;
    Reward main;
    engine::TemplateRef itemTemplate;
    engine::SpriteRef icon;
    engine::PersistentCalls onClick;

    // Left out of Reflect, so these four never appear in schemas or templates; they only show
    // which methods ran and with what.
    int closed = 0;
    int added = 0;
    Mood lastMood = Mood::Calm;
    std::string lastName;

    void Close() { ++closed; }
    // Adds up instead of overwriting, so a call that is missing or made twice changes the total.
    void Add(int n) { added += n; }
    void SetMood(Mood m) { lastMood = m; }
    void Greet(const std::string& name) { lastName = name; }
    void Fail() { throw std::runtime_error("listener failed"); }

    void Reflect(engine::Fields& f) override {
        // The order of these calls is the order of the schema's fields: a test expects "count"
        // first. Each call returns something that can be called again, which allows the chains.
        f("count", count)("speed", speed)("weight", weight)("flag", flag)("small", small)("title", title);
        f("mood", mood)("size", size)("offset", offset)("turn", turn)("tint", tint);
        f("label", label)("other", other)("talker", talker)("labels", labels);
        f("numbers", numbers)("rewards", rewards)("main", main);
        f("itemTemplate", itemTemplate)("icon", icon)("onClick", onClick);
        f.Method("Close", &Probe::Close);
        f.Method("Add", &Probe::Add);
        f.Method("SetMood", &Probe::SetMood);
        f.Method("Greet", &Probe::Greet);
        f.Method("Fail", &Probe::Fail);
    }
};

// A field every template must set.
class Needy : public engine::Component {
public:
    engine::Ref<Label> must;
    // Required belongs to the field named just before it.
    void Reflect(engine::Fields& f) override { f("_must", must).Required(); }
};

// Writes its callbacks to JournalLog; `note` shows that fields are set before OnCreate.
class Journal : public engine::Component {
public:
    std::string note;
    void Write(const std::string& what) { JournalLog().push_back(gameObject().GetName() + ":" + what); }
    void Setup() { Write("Setup"); }
    // With `note` set to "hi", an object named "A" logs "A:Create(hi)"; a plain "A:Create" means
    // the field was still empty when the callback ran.
    void OnCreate() override { Write(note.empty() ? "Create" : "Create(" + note + ")"); }
    void OnActivate() override { Write("Activate"); }
    void OnStart() override { Write("Start"); }
    void Reflect(engine::Fields& f) override { f("note", note); }
};

// A transform with a field of its own, as the UI's RectTransform is.
class PanelTransform : public engine::Transform {
public:
    engine::Vector2 anchor;
    void Reflect(engine::Fields& f) override { f("anchor", anchor); }
};

// Stands for the game's composition root.
class ContextRoot : public Journal {};

inline void RegisterReflectTestComponents() {
    auto& r = engine::ClassRegistry::Global();
    r.Register<Label>("Label");
    r.Register<Talker>("Talker");
    r.Register<Probe>("Probe");
    r.Register<Needy>("Needy");
    r.Register<Journal>("Journal");
    r.Register<ContextRoot>("ContextRoot").CompositionRoot();
    r.Register<PanelTransform>("PanelTransform");
    // Lets "panel" stand for this transform class. The class is given by name, and it is
    // registered just above.
    r.RegisterTransformKey("panel", "PanelTransform");
}

} // namespace reflecttest
