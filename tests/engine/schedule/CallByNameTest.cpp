/*
 * Calls component methods by their text name on an object that holds several components, and
 * checks who answered and what was logged. Each table row runs twice in a fresh world, through
 * CallByName and then through CallByNameIfExists. The receivers append to one shared list, which
 * the test compares with the row in order. That list and the captured log outlast a world, so both
 * are cleared before each run.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/schedule/CallByName.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// A function-local static lets the components record without being handed a pointer. Its entries
// stay until a test clears them.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Receives taps the way input relays send them: by method name, with or without an argument.
class TapReceiver : public Component {
public:
    void OnTap() { Heard().push_back("receiver:tap"); }
    void OnLongTap(bool isLong) { Heard().push_back(std::string("receiver:long=") + (isLong ? "yes" : "no")); }
    void OnContact(Ref<GameObject> other) { Heard().push_back("receiver:contact=" + (other ? other->GetName() : "none")); }
    // std::to_string writes six decimals, so 0.25 is recorded as "0.250000"; the expected text in
    // the table relies on that.
    void OnSwipe(Vector2 delta) {
        Heard().push_back("receiver:swipe=" + std::to_string(delta.x) + "," + std::to_string(delta.y));
    }
    // The quoted text is what callers pass as the method name, so it has to match the table's
    // spelling.
    void Reflect(Fields& f) override {
        f.Method("OnTap", &TapReceiver::OnTap);
        f.Method("OnLongTap", &TapReceiver::OnLongTap);
        f.Method("OnContact", &TapReceiver::OnContact);
        f.Method("OnSwipe", &TapReceiver::OnSwipe);
    }
};

// Shares only OnTap with TapReceiver, so "OnTap" counts 2 while "OnLongTap" counts 1.
class SecondReceiver : public Component {
public:
    void OnTap() { Heard().push_back("second:tap"); }
    void Reflect(Fields& f) override { f.Method("OnTap", &SecondReceiver::OnTap); }
};

// Registers no method. It is added first, so a search that stopped at the first component without
// a match would fail the rows.
class Deaf : public Component {};

struct CallCase {
    const char* label;
    const char* method;
    bool withArg;
    bool disableReceiver;
    bool deactivateObject;
    int expectedCount;
    std::vector<std::string> expectedHeard;
};

class CallByNameCases : public ::testing::TestWithParam<CallCase> {};

} // namespace

TEST_P(CallByNameCases, CallsEveryComponentThatHasTheMethod) {
    const CallCase& tc = GetParam();
    for (bool silent : {false, true}) {
        SCOPED_TRACE(std::string(tc.label) + (silent ? " (silent)" : ""));
        TestWorld world;
        Heard().clear();
        LogCapture::Clear();
        auto& other = world.Create("Stone");
        auto& target = world.Create("Target");
        target.AddComponent<Deaf>();
        auto* receiver = target.AddComponent<TapReceiver>();
        target.AddComponent<SecondReceiver>();
        if (tc.disableReceiver) receiver->SetEnabled(false);
        if (tc.deactivateObject) target.SetActive(false);

        // Stays empty unless the row asks for an argument; the method name then decides its type.
        MethodArg arg;
        if (tc.withArg && std::string(tc.method) == "OnLongTap") arg = true;
        if (tc.withArg && std::string(tc.method) == "OnContact") arg = MethodArg(&other);
        if (tc.withArg && std::string(tc.method) == "OnSwipe") arg = Vector2(0.25f, -0.5f);
        if (!silent && tc.expectedCount == 0) LogCapture::ExpectError("has no receiver on 'Target'");
        int called = silent ? CallByNameIfExists(target, tc.method, arg) : CallByName(target, tc.method, arg);

        EXPECT_EQ(called, tc.expectedCount);
        EXPECT_EQ(Heard(), tc.expectedHeard);
        // Only the reporting variant may log, and just once, when nobody was called. The silent
        // pass must return the same 0 without an error.
        const int errors = LogCapture::Count(LogLevel::Error, "has no receiver");
        EXPECT_EQ(errors, !silent && tc.expectedCount == 0 ? 1 : 0);
        if (errors && tc.deactivateObject) {
            EXPECT_TRUE(LogCapture::Contains(LogLevel::Error, "inactive"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallByNameCases,
    ::testing::Values(
        CallCase{"no argument, every component in order", "OnTap", false, false, false, 2,
                 {"receiver:tap", "second:tap"}},
        CallCase{"a bool argument", "OnLongTap", true, false, false, 1, {"receiver:long=yes"}},
        CallCase{"a scene object argument", "OnContact", true, false, false, 1, {"receiver:contact=Stone"}},
        CallCase{"a disabled component still receives", "OnTap", false, true, false, 2,
                 {"receiver:tap", "second:tap"}},
        CallCase{"a 2-vector argument", "OnSwipe", true, false, false, 1, {"receiver:swipe=0.250000,-0.500000"}},
        CallCase{"nobody has the method", "OnPinch", false, false, false, 0, {}},
        CallCase{"an inactive object receives nothing", "OnTap", false, false, true, 0, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
