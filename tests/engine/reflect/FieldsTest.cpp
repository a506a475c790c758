/*
 * Exercises the reflection layer from the outside: schemas, enum names, methods called by name,
 * stored listeners, template stubs and the service container. The shared components describe
 * themselves in their Reflect methods, and the fixture registers them before each test, so lookups
 * by class name work. The tests then go through names or key types and read the effects from the
 * component's plain members. Where a call should be refused, they check both the logged message
 * and that the target did not change.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/reflect/ClassSchema.h"
#include "engine/reflect/Container.h"
#include "engine/reflect/Skeleton.h"
#include "tests/engine/reflect/ReflectTestComponents.h"

using namespace engine;
using namespace reflecttest;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

class Reflection : public ::testing::Test {
protected:
    // Runs before each test, while the registry is global, so registering the same classes again
    // must be harmless when several tests share a process.
    void SetUp() override { RegisterReflectTestComponents(); }
    TestWorld world;
};

} // namespace

TEST_F(Reflection, EnumsConvertByDeclaredName) {
    EXPECT_EQ(EnumName(Mood::Sleepy), "Sleepy");
    Mood m = Mood::Calm;
    EXPECT_TRUE(ParseEnum("Angry", m));
    EXPECT_EQ(m, Mood::Angry);
    EXPECT_FALSE(ParseEnum("angry", m));  // names are exact
    // A failed parse leaves the variable as it was.
    EXPECT_EQ(m, Mood::Angry);
}

TEST_F(Reflection, SchemaListsFieldsInReflectOrderWithRequiredFlags) {
    const StructSchema& probe = SchemaOf(*ClassRegistry::Global().Find("Probe"));
    // Stops the test before fields[0] is read if the list is shorter than expected.
    ASSERT_GE(probe.fields.size(), 3u);
    EXPECT_EQ(probe.fields[0].key, "count");
    // Compares addresses: there is one type descriptor for int, and the schema points to it.
    EXPECT_EQ(probe.fields[0].type, &FieldTypeOf<int>());
    ASSERT_NE(probe.FindField("rewards"), nullptr);
    // `rewards` is a vector, and `nested` leads to the schema of its element type, Reward.
    const StructSchema* reward = probe.FindField("rewards")->nested;
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(reward->FindField("id")->required);
    EXPECT_FALSE(reward->FindField("count")->required);
    EXPECT_TRUE(SchemaOf(*ClassRegistry::Global().Find("Needy")).FindField("_must")->required);
}

TEST_F(Reflection, MethodsAreFoundByNameAndTakeZeroOrOneConvertedArgument) {
    Probe& p = world.CreateWith<Probe>("P");
    BoundMethod close = FindMethod(p, "Close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close.arity(), 0);
    EXPECT_TRUE(close());
    EXPECT_EQ(p.closed, 1);

    // Arguments convert to the parameter type: numbers, enum names, strings.
    EXPECT_TRUE(FindMethod(p, "Add")(4));
    // 2.0 is a whole number and so converts to int: 4 + 2 gives the 6 checked below.
    EXPECT_TRUE(FindMethod(p, "Add")(2.0));
    EXPECT_EQ(p.added, 6);
    EXPECT_TRUE(FindMethod(p, "SetMood")("Sleepy"));
    EXPECT_EQ(p.lastMood, Mood::Sleepy);
    EXPECT_TRUE(FindMethod(p, "Greet")(std::string("Ann")));
    EXPECT_EQ(p.lastName, "Ann");

    EXPECT_FALSE(FindMethod(p, "NoSuchMethod"));
    LogCapture::ExpectError("Cannot pass \"three\" to a parameter of type int");
    LogCapture::ExpectError("Cannot pass 2.5 to a parameter of type int");
    EXPECT_FALSE(FindMethod(p, "Add")("three"));
    EXPECT_FALSE(FindMethod(p, "Add")(2.5));  // not a whole number
    // Still 6: an argument that cannot be converted means the method is not called at all.
    EXPECT_EQ(p.added, 6);
}

TEST_F(Reflection, CallByNameReachesEveryComponentThatDeclaresTheMethod) {
    auto& o = world.Create("Both");
    Probe& a = *o.AddComponent<Probe>();
    o.AddComponent<Label>();  // has no Close: skipped
    Probe& b = *o.AddComponent<Probe>();
    // The result counts the components that were called: the two Probes of the three components on
    // the object.
    EXPECT_EQ(InvokeMethod(o, "Close"), 2);
    EXPECT_EQ(a.closed + b.closed, 2);
    EXPECT_EQ(InvokeMethod(o, "Nothing"), 0);
}

TEST_F(Reflection, ListenersSkipDestroyedTargetsAndSurviveAThrowingOne) {
    Probe& first = world.CreateWith<Probe>("First");
    Probe& second = world.CreateWith<Probe>("Second");
    Probe& gone = world.CreateWith<Probe>("Gone");
    PersistentCalls calls;
    // Added first on purpose: if its exception got out of Invoke, the calls after it would never
    // run.
    EXPECT_TRUE(calls.Add(first, "Fail"));
    EXPECT_TRUE(calls.Add(gone, "Close"));
    EXPECT_TRUE(calls.Add(second, "Add", 3));
    EXPECT_TRUE(calls.Add(second, "Add"));  // takes the invoker's argument
    LogCapture::ExpectError("has no method 'Missing'");
    // An unknown method is turned down when it is added, not when the event fires.
    EXPECT_FALSE(calls.Add(second, "Missing"));
    // Destroyed after its call was stored, so Invoke has to notice that the target is gone.
    world.scene().DestroyNow(gone.gameObject());

    LogCapture::ExpectError("listener failed");
    calls.Invoke(10);
    // 3 stored with the first Add call plus 10 passed to Invoke for the second.
    EXPECT_EQ(second.added, 13);
    EXPECT_TRUE(LogCapture::Contains("First"));  // the failure names its owner
}

TEST_F(Reflection, SkeletonShowsDefaultsTypesRequiredFieldsAndMethods) {
    std::string stub = SkeletonOf("Probe");
    // The values are those of Probe's member initialisers, so changing a default there changes the
    // text expected here.
    EXPECT_NE(stub.find("\"speed\": 1.5,  // float"), std::string::npos) << stub;
    EXPECT_NE(stub.find("\"mood\": \"Calm\",  // enum Calm | Angry | Sleepy"), std::string::npos) << stub;
    EXPECT_NE(stub.find("\"label\": null,  // Ref<Label>"), std::string::npos) << stub;
    EXPECT_NE(stub.find("\"id\": \"\",  // string, required"), std::string::npos) << stub;
    EXPECT_NE(stub.find("Add(int)"), std::string::npos) << stub;
    // The stub is a loadable template body (comments are allowed in our files).
    auto parsed = nlohmann::json::parse(stub, nullptr, false, true);
    // The parser was told not to throw and to ignore comments, so malformed text shows up as a
    // discarded value.
    ASSERT_FALSE(parsed.is_discarded()) << stub;
    EXPECT_TRUE(parsed["components"]["Probe"].contains("rewards"));

    LogCapture::ExpectError("Unknown class 'Nope'");
    EXPECT_EQ(SkeletonOf("Nope"), "");
}

TEST_F(Reflection, ContainerResolvesBoundServicesByKeyType) {
    auto& services = world.Create("Services");
    // The talker is a child of "Services", so Bind must find names below the top level of the
    // scene.
    world.Create("TalkerObject", &services).AddComponent<Talker>();
    Container container;
    ASSERT_TRUE(container.Bind<ITalker>("TalkerObject"));
    ITalker* talker = container.Resolve<ITalker>();
    ASSERT_NE(talker, nullptr);
    EXPECT_EQ(talker->Talk(), "hello from TalkerObject");
    // The key is the interface; the concrete class is a different key.
    EXPECT_TRUE(container.IsBound<ITalker>());
    EXPECT_FALSE(container.IsBound<Talker>());
}

TEST_F(Reflection, ContainerFailsLoudlyWithTheKeyName) {
    world.Create("Plain");
    auto& t = world.Create("Doomed");
    t.AddComponent<Talker>();
    Container container;
    // Each action must come back false and log a message naming the key type; the Resolve case
    // turns its pointer into a bool to fit.
    struct Case {
        const char* expected;
        std::function<bool()> action;
    } cases[] = {
        {"Cannot bind reflecttest::ITalker: no scene object is named 'Nowhere'",
         [&] { return container.Bind<ITalker>("Nowhere"); }},
        {"Cannot bind reflecttest::ITalker: 'Plain' has no such component",
         [&] { return container.Bind<ITalker>("Plain"); }},
        {"Nothing is bound to reflecttest::Label", [&] { return container.Resolve<Label>() != nullptr; }},
    };
    for (auto& c : cases) {
        LogCapture::ExpectError(c.expected);
        EXPECT_FALSE(c.action()) << c.expected;
        EXPECT_TRUE(LogCapture::Contains(c.expected)) << c.expected;
    }
    // Binding succeeds while the object lives. Once it is destroyed, Resolve must return null with
    // an error, not a pointer to the dead component.
    ASSERT_TRUE(container.Bind<ITalker>("Doomed"));
    world.scene().DestroyNow(t);
    LogCapture::ExpectError("The service bound to reflecttest::ITalker was destroyed");
    EXPECT_EQ(container.Resolve<ITalker>(), nullptr);
}
