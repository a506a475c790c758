/*
 * Follows an analytics event from its sender to the four targets: attribution, own server,
 * analytics and social. AnalyticsWorld swaps the default file sink for a recording one and can
 * wire in a fake network manager and profile, so a test sees both the sink's records and the
 * events handed to the server. The last fixture loads the full service scene instead and checks
 * that the set-up component does this wiring by itself. Records keep their sending order, so tests
 * clear the sink between steps whose counts must not mix.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/analytics/AnalyticsRunState.h"
#include "core/analytics/AnalyticsServiceEvent.h"
#include "core/analytics/AttributionService.h"
#include "core/analytics/ClickHouseServerAnalyticsEvent.h"
#include "core/analytics/CommonEvent.h"
#include "core/analytics/LogScreen.h"
#include "core/analytics/SocialServiceEvent.h"
#include "core/analytics/SocialServiceWrapper.h"
#include "data/analytics/AnalyticsSetuper.h"
#include "data/server/NetworkManager.h"
#include "engine/platform/Analytics.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "tests/core/ShellTestScene.h"

using namespace game;
using engine::AnalyticsParams;
using engine::AnalyticsRecord;
using engine::AnalyticsService;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

engine::Task<bool> Answered(bool value) { co_return value; }
engine::Task<NetworkPlayerResult> NoPlayer() { co_return NetworkPlayerResult{}; }

// Keeps the own-server events it is handed.
class FakeNetworkManager : public engine::Component, public INetworkManager {
public:
    engine::Task<bool> SavePlayer(std::string, ServerPlayer) override { return Answered(false); }
    engine::Task<NetworkPlayerResult> GetPlayer(std::string) override { return NoPlayer(); }
    engine::Task<NetworkPlayerResult> ResetPlayer(std::string) override { return NoPlayer(); }
    // Not a coroutine itself: the event is stored during the call, before the returned task is
    // awaited, so a test can read the list right after sending.
    engine::Task<bool> SaveAnalyticsEvent(AnalyticsEvent event) override {
        events.push_back(std::move(event));
        return Answered(true);
    }
    std::vector<AnalyticsEvent> events;
};

// Fills in fixed values, so a test that finds "device-1" and session 3 in a server event knows the
// profile was asked while the event was being built.
class FakeProfile : public engine::Component, public IClickHouseServerParameterSetter {
public:
    void SetCommonParams(std::string_view, StringMap&) override {}
    void SetCommonParams(CommonParameters& p) override {
        p.PlayerId = "device-1";
        p.SessionId = 3;
        p.EpisodeId = 1;
    }
};

// A world whose analytics go to a recording sink, and optionally to a fake own server.
struct AnalyticsWorld {
    TestWorld world;
    std::shared_ptr<engine::RecordingAnalyticsSink> sink = std::make_shared<engine::RecordingAnalyticsSink>();
    FakeNetworkManager* server = nullptr;
    FakeProfile* profile = nullptr;

    // With wired false the constructor stops after adding the sink: server and profile stay null
    // and neither static setter is called, which leaves the own server without a receiver.
    explicit AnalyticsWorld(bool wired = true) {
        auto& hub = world.engine().GetSystem<engine::AnalyticsHub>();
        hub.SetDefaultFileSink(false);
        hub.AddSink(sink);
        if (!wired) return;
        server = &world.CreateWith<FakeNetworkManager>("NetworkManager");
        profile = &world.CreateWith<FakeProfile>("Profile");
        ClickHouseServerAnalyticsEvent::SetNetworkManager(server);
        ClickHouseServerAnalyticsEvent::SetPlayerCommonParameterSetter(profile);
    }
    std::vector<AnalyticsService> Services() const {
        std::vector<AnalyticsService> out;
        for (const AnalyticsRecord& r : sink->records) out.push_back(r.service);
        return out;
    }
    std::vector<AnalyticsRecord> Of(AnalyticsService s) const { return sink->Of(s); }
};

// The order in which one event reaches the targets. Tests compare it as a sequence, so a change in
// sending order fails them even if all four are still reached.
constexpr AnalyticsService kAll[] = {AnalyticsService::Attribution, AnalyticsService::OwnServer,
                                     AnalyticsService::Analytics, AnalyticsService::Social};

} // namespace

TEST(CommonEventTest, ParamsArrayToDictTakesTheFullPairs) {
    // Elements are read as name and value in turn. A lone element is the exception and is filed
    // under "parameter", while a leftover one at the end of a longer list is dropped. A null value
    // becomes empty text, but a null name drops its pair. With a, 1, b, 2, a, 3 the second a
    // overwrites the first in place, giving a=3 and then b=2.
    const struct {
        const char* name;
        EventArgs prms;
        AnalyticsParams expected;
    } cases[] = {
        {"empty", {}, {}},
        {"one element", {EventArg(42)}, {{"parameter", "42"}}},
        {"one element of none", {nullptr}, {{"parameter", ""}}},
        {"a pair", {"button_name", "ok"}, {{"button_name", "ok"}}},
        {"a value of none", {"window_name", nullptr}, {{"window_name", ""}}},
        {"an odd last element", {"a", "1", "b"}, {{"a", "1"}}},
        {"a repeated key keeps its place and the later value", {"a", "1", "b", "2", "a", "3"}, {{"a", "3"}, {"b", "2"}}},
        {"numbers and flags as text", {"level", 7, "won", true, "ratio", 0.5}, {{"level", "7"}, {"won", "True"}, {"ratio", "0.5"}}},
        {"a name of none is no key", {nullptr, "x", "b", "2"}, {{"b", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommonEvent::ParamsArrayToDict(c.prms), c.expected);
    }
}

TEST(CommonEventTest, AnEventReachesTheFourTargetsInOrderWithTheCommonParametersForTheOwnServer) {
    AnalyticsWorld w;
    CommonEvent::SendEvent("UITap", {"button_name", "dialog_next"});

    EXPECT_EQ(w.Services(), std::vector<AnalyticsService>(std::begin(kAll), std::end(kAll)));
    for (const AnalyticsRecord& r : w.sink->records) {
        SCOPED_TRACE(engine::AnalyticsServiceName(r.service));
        EXPECT_EQ(r.name, "UITap");
        EXPECT_EQ(r.params, (AnalyticsParams{{"button_name", "dialog_next"}}));
        // The optional number stays unset for a name and value pair. In the tests below it is
        // filled by a lone numeric element, a score or an achieved level.
        EXPECT_FALSE(r.value);
    }
    // The sink's own-server record and the event handed to the network manager are separate
    // outputs, and the common parameters are checked on the second one.
    ASSERT_EQ(w.server->events.size(), 1u);
    const AnalyticsEvent& sent = w.server->events[0];
    EXPECT_EQ(sent.EventName, "UITap");
    EXPECT_EQ(sent.Parameters, (StringMap{{"button_name", "dialog_next"}}));
    EXPECT_EQ(sent.CommonParameters.PlayerId, "device-1");
    EXPECT_EQ(sent.CommonParameters.SessionId, 3);
}

TEST(CommonEventTest, TheAnalyticsServiceTakesOneElementOnlyAsANumber) {
    // The whole element has to read as a number: "-2.5" is sent as -2.5, but "3 apples" is not
    // sent as 3. An element that fails is dropped for this one target.
    const struct {
        EventArg element;
        bool sent;
        double value;
    } cases[] = {
        {"12", true, 12.0}, {"-2.5", true, -2.5}, {"tree", false, 0.0}, {"3 apples", false, 0.0}, {nullptr, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element.Text());
        // A new world for each row starts with an empty sink, so the counts below belong to a
        // single event.
        AnalyticsWorld w;
        CommonEvent::SendEvent("ObjectTap", {c.element});
        auto design = w.Of(AnalyticsService::Analytics);
        ASSERT_EQ(design.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            ASSERT_TRUE(design[0].value);
            EXPECT_DOUBLE_EQ(*design[0].value, c.value);
        }
        // The other three targets hear it either way.
        EXPECT_EQ(w.Of(AnalyticsService::Attribution).size(), 1u);
        EXPECT_EQ(w.Of(AnalyticsService::OwnServer).size(), 1u);
        ASSERT_EQ(w.Of(AnalyticsService::Social).size(), 1u);
        // The social target files a lone element under "prm", unlike ParamsArrayToDict(), which
        // uses "parameter".
        EXPECT_EQ(w.Of(AnalyticsService::Social)[0].params, (AnalyticsParams{{"prm", c.element.Text()}}));
    }
}

TEST(CommonEventTest, AnEventWithoutParametersSkipsTheSocialService) {
    AnalyticsWorld w;
    CommonEvent::SendEvent("GameStart");
    EXPECT_EQ(w.Services(), (std::vector<AnalyticsService>{AnalyticsService::Attribution, AnalyticsService::OwnServer,
                                                           AnalyticsService::Analytics}));
    EXPECT_EQ(w.Of(AnalyticsService::Analytics)[0].kind, "design");
    ASSERT_EQ(w.server->events.size(), 1u);
    EXPECT_TRUE(w.server->events[0].Parameters.empty());

    w.sink->Clear();
    CommonEvent::SendEvent("Shop", {});   // an empty list does reach the social service
    EXPECT_EQ(w.Services(), std::vector<AnalyticsService>(std::begin(kAll), std::end(kAll)));
}

TEST(CommonEventTest, ProgressEventsNameTheLevelForEachTarget) {
    AnalyticsWorld w;
    // The last argument is the score, and -1 leaves it out: the server gets the level alone and
    // the analytics record has no value. The second call passes 40, which then appears in both.
    CommonEvent::SendProgressEvent(EventProgressionStatus::Complete, 7, -1);
    ASSERT_EQ(w.server->events.size(), 1u);
    EXPECT_EQ(w.server->events[0].EventName, "LevelComplete");
    EXPECT_EQ(w.server->events[0].Parameters, (StringMap{{"level", "7"}}));
    auto progression = w.Of(AnalyticsService::Analytics);
    ASSERT_EQ(progression.size(), 1u);
    EXPECT_EQ(progression[0].kind, "progression");
    EXPECT_EQ(progression[0].name, "Complete");
    // The level is padded to four digits, so 7 becomes "Level0007". When a round is named, as in
    // the second call, the round takes level1 and the padded level moves to level2.
    EXPECT_EQ(progression[0].params, (AnalyticsParams{{"level1", "Level0007"}}));
    EXPECT_FALSE(progression[0].value);
    auto social = w.Of(AnalyticsService::Social);
    ASSERT_EQ(social.size(), 1u);
    // The completed level goes out under the social service's own event name with the level as its
    // number. The failed round further down keeps the name "LevelFail" and carries round and score
    // as parameters, without the level.
    EXPECT_EQ(social[0].name, SocialServiceEvent::kLevelAchievedEventName);
    EXPECT_EQ(social[0].value, 7.0);
    EXPECT_TRUE(social[0].params.empty());
    EXPECT_TRUE(w.Of(AnalyticsService::Attribution).empty());

    w.sink->Clear();
    CommonEvent::SendProgressEvent(EventProgressionStatus::Fail, "round2", 12, 40);
    // Index 1, because clearing the sink does not touch the fake server's list, which still holds
    // the first event.
    EXPECT_EQ(w.server->events[1].EventName, "LevelFail");
    EXPECT_EQ(w.server->events[1].Parameters, (StringMap{{"level", "12"}, {"round", "round2"}, {"score", "40"}}));
    progression = w.Of(AnalyticsService::Analytics);
    EXPECT_EQ(progression[0].params, (AnalyticsParams{{"level1", "round2"}, {"level2", "Level0012"}}));
    EXPECT_EQ(progression[0].value, 40.0);
    social = w.Of(AnalyticsService::Social);
    EXPECT_EQ(social[0].name, "LevelFail");
    EXPECT_EQ(social[0].params, (AnalyticsParams{{"round", "round2"}, {"score", "40"}}));
}

TEST(CommonEventTest, OwnServerEventsAreDroppedWithoutALiveNetworkManager) {
    AnalyticsWorld unwired(false);
    CommonEvent::SendEvent("UITap", {"button_name", "ok"});
    EXPECT_EQ(unwired.Of(AnalyticsService::OwnServer).size(), 1u) << "the local event log still has it";

    AnalyticsWorld w;
    // Both objects are destroyed after they were wired in, so sending has to notice that its
    // receivers are gone. From here w.server and w.profile dangle, and the test reads the sink
    // alone.
    w.world.scene().DestroyNow(w.server->gameObject());
    w.world.scene().DestroyNow(w.profile->gameObject());
    CommonEvent::SendEvent("UITap", {"button_name", "ok"});
    EXPECT_EQ(w.Of(AnalyticsService::OwnServer).size(), 1u);
}

TEST(CommonEventTest, ACommonEventComponentPutsItsSwitchesInForceWhenItFires) {
    AnalyticsWorld w;
    EXPECT_EQ(CommonEvent::Switches(), AnalyticsSwitches{});   // all on in a new run
    auto& object = w.world.Create("Switches");
    // Kept inactive while it is configured: with the Enable kind it fires as soon as the object
    // goes active, so the kind and the switches must be in place by then.
    object.SetActive(false);
    auto* switches = object.AddComponent<CommonEvent>();
    switches->SetEvent(AnalyticsEventBase::Event::Enable);
    // The second and fourth flags are on, and the own server and the social service are the two
    // targets that then hear the event. The switches apply to the static SendEvent() too, although
    // that call does not go through this component.
    switches->SetSwitches({false, true, false, true});
    object.SetActive(true);

    CommonEvent::SendEvent("UITap", {"button_name", "ok"});
    EXPECT_EQ(w.Services(), (std::vector<AnalyticsService>{AnalyticsService::OwnServer, AnalyticsService::Social}));
}

TEST(AnalyticsEventBaseTest, EachKindSendsItsEventAtItsMoment) {
    using When = AnalyticsEventBase::Event;
    const struct {
        When when;
        int afterStart;        // events once the component has started
        int afterOffAndOn;     // more after its object goes off and on again
        int afterCall;         // more after something calls OnDo by name
    } cases[] = {
        {When::Start, 1, 0, 1},
        {When::Enable, 1, 1, 1},
        {When::Disable, 0, 1, 1},
        {When::HandleCall, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.when));
        AnalyticsWorld w;
        auto& object = w.world.Create("Sender");
        // The object is off while the kind and the name are set; otherwise an Enable sender could
        // fire before it has either.
        object.SetActive(false);
        auto* sender = object.AddComponent<AnalyticsServiceEvent>();
        sender->SetEvent(c.when);
        sender->SetEventName("Camp_opened");
        object.SetActive(true);
        // Activation covers the Enable kind and the step covers Start, so the first count is taken
        // after both.
        w.world.Step();
        EXPECT_EQ(w.sink->records.size(), static_cast<size_t>(c.afterStart));
        w.sink->Clear();
        // Off and on again gives one event for Disable and one for Enable, but none for Start,
        // which does not run a second time.
        object.SetActive(false);
        object.SetActive(true);
        EXPECT_EQ(w.sink->records.size(), static_cast<size_t>(c.afterOffAndOn));
        w.sink->Clear();
        // Calling OnDo by name sends the event whatever the kind is, so each row expects one here
        // and not just HandleCall.
        EXPECT_EQ(engine::InvokeMethod(object, "OnDo"), 1);
        ASSERT_EQ(w.sink->records.size(), static_cast<size_t>(c.afterCall));
        EXPECT_EQ(w.sink->records[0].name, "Camp_opened");
        EXPECT_EQ(w.sink->records[0].service, AnalyticsService::Analytics);
    }
}

TEST(AnalyticsEventBaseTest, TheKindsSendToTheirOwnServiceWithoutParameters) {
    AnalyticsWorld w;
    auto& object = w.world.Create("Senders");
    object.AddComponent<ClickHouseServerAnalyticsEvent>()->SetEventName("Own");
    object.AddComponent<SocialServiceEvent>()->SetEventName("Social");
    // The kind is changed before the world takes a step, so the two records checked below come
    // from the call by name alone. They follow the order in which the components were added.
    for (auto* c : object.GetComponents<AnalyticsEventBase>()) c->SetEvent(AnalyticsEventBase::Event::HandleCall);
    engine::InvokeMethod(object, "OnDo");
    EXPECT_EQ(w.Services(), (std::vector<AnalyticsService>{AnalyticsService::OwnServer, AnalyticsService::Social}));
    ASSERT_EQ(w.server->events.size(), 1u);
    EXPECT_EQ(w.server->events[0].EventName, "Own");
    EXPECT_TRUE(w.sink->records[1].params.empty());
}

TEST(LogScreenTest, SendsTheActiveScenesNameOnlyWhenItsSwitchIsOn) {
    AnalyticsWorld w;
    // Added with its switch untouched, it sends nothing, yet it can still tell the scene's name.
    auto& quiet = w.world.CreateWith<LogScreen>("Quiet");
    w.world.Step();
    EXPECT_TRUE(w.sink->records.empty());
    EXPECT_EQ(quiet.SceneName(), w.world.scene().name());

    auto& loud = w.world.Create("Loud");
    // Built inactive so that the switch is already on when the component comes to life.
    loud.SetActive(false);
    auto* screen = loud.AddComponent<LogScreen>();
    screen->SetServiceAnalytics(true);
    loud.SetActive(true);
    w.world.Step();
    ASSERT_EQ(w.sink->records.size(), 1u);
    EXPECT_EQ(w.sink->records[0].name, "LogScreen:" + w.world.scene().name());
}

TEST(SocialServiceWrapperTest, StartsTheServiceOnceAndActivatesTheApp) {
    AnalyticsWorld w;
    w.world.CreateWith<SocialServiceWrapper>("Social");
    // The social service's state is kept with the run and not in the component, so it is read from
    // there.
    AnalyticsRunState& state = AnalyticsRunState::Current();
    EXPECT_TRUE(state.socialInitialized);
    EXPECT_EQ(state.socialAppActivations, 1);

    SocialServiceWrapper::SendEvent("Invite", "sent", 1);
    // Without a label the number has no name to be filed under, so the event goes out with no
    // parameters; with "sent" it becomes sent=1.
    SocialServiceWrapper::SendEvent("Invite", "", 1);
    auto social = w.Of(AnalyticsService::Social);
    ASSERT_EQ(social.size(), 2u);
    EXPECT_EQ(social[0].params, (AnalyticsParams{{"sent", "1"}}));
    EXPECT_TRUE(social[1].params.empty());
}

// --- the set-up in a scene with every service -------------------------------------------------------

class AnalyticsSetuperTest : public shelltest::ShellTest {
protected:
    // Runs after the base fixture is built and before a test loads the scene, so the sink already
    // listens when the scene sends its first event.
    void SetUp() override {
        auto& hub = world.engine().GetSystem<engine::AnalyticsHub>();
        hub.SetDefaultFileSink(false);
        hub.AddSink(sink);
    }
    // Returns false as soon as the scene fails to load, so the caller's ASSERT_TRUE stops the
    // test. The single step gives the components their start before the records are read.
    bool LoadWith(const std::string& roots) {
        if (!Load(shelltest::SceneOptions::Leading(roots))) return false;
        world.Step();
        return true;
    }
    std::shared_ptr<engine::RecordingAnalyticsSink> sink = std::make_shared<engine::RecordingAnalyticsSink>();
};

constexpr const char* kAnalyticsRoots =
    R"({"name": "Attribution", "components": {"AttributionService": {}}},
       {"name": "AnalyticsSetuper", "components": {"AnalyticsSetuper": {}}},)";

TEST_F(AnalyticsSetuperTest, StartsTheServicesWiresTheOwnServerAndSendsGameStartFirst) {
    ASSERT_TRUE(LoadWith(kAnalyticsRoots));
    ASSERT_FALSE(sink->records.empty());
    EXPECT_EQ(sink->records[0].name, "GameStart");
    // GameStart goes out without a parameter list, and the social target skips such events.
    EXPECT_EQ(sink->Of(AnalyticsService::Social).size(), 0u);
    EXPECT_FALSE(Find<AttributionService>().IsDebug());

    AnalyticsRunState& state = AnalyticsRunState::Current();
    // No setter is called in this test: the set-up component found the scene's network manager and
    // player service and wired them in.
    EXPECT_EQ(state.networkManager.Get(), static_cast<INetworkManager*>(&Find<NetworkManager>()));
    EXPECT_EQ(state.playerCommonParameterSetter.Get(),
              static_cast<IClickHouseServerParameterSetter*>(&Find<shelltest::FakePlayerLogic>()));
    EXPECT_TRUE(state.socialInitialized);
    EXPECT_TRUE(LogCapture::Contains("OnInitCompleteCalled IsLoggedIn='False' IsInitialized='True'"));
}

TEST_F(AnalyticsSetuperTest, AnAttributionAnswerSetsTheStatusAndIsReported) {
    ASSERT_TRUE(LoadWith(kAnalyticsRoots));
    auto& fake = world.CreateWith<FakeNetworkManager>("FakeServer");
    // Replaces the scene's network manager after loading, so later server events land in the fake.
    // The player service stays wired as the source of the common parameters, and clearing the sink
    // removes what the load itself sent.
    ClickHouseServerAnalyticsEvent::SetNetworkManager(&fake);
    sink->Clear();

    Find<AttributionService>().Deliver(R"({"install_status":"Organic","campaign":"spring","clicks":3})");
    EXPECT_EQ(AnalyticsSetuper::AttributionStatus(), "Organic");
    auto reported = sink->Of(AnalyticsService::Attribution);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].name, "Attribution_GetAttribution");
    // The members of the answer become parameters in their own order, and the number 3 is reported
    // as text.
    EXPECT_EQ(reported[0].params, (AnalyticsParams{{"install_status", "Organic"}, {"campaign", "spring"}, {"clicks", "3"}}));
    // The profile puts the status into every later own-server event.
    ASSERT_EQ(fake.events.size(), 1u);
    EXPECT_EQ(fake.events[0].CommonParameters.AttributionStatus, "Organic");

    // An answer that is no map reports nothing and clears the status.
    Find<AttributionService>().Deliver("not json");
    EXPECT_EQ(AnalyticsSetuper::AttributionStatus(), "");
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "not a JSON object"));
    // The newest attribution record has no parameters, while the first answer's had three, so the
    // second answer still sent its event, only bare.
    EXPECT_TRUE(sink->Of(AnalyticsService::Attribution).back().params.empty());
}

TEST_F(AnalyticsSetuperTest, WithoutAnAttributionObjectItLogsAndStillStarts) {
    // The scene below holds the set-up component but no attribution object. The error is expected,
    // and GameStart must still be the first record, so the rest of the start does not depend on
    // attribution.
    LogCapture::ExpectError("cannot find the attribution object");
    ASSERT_TRUE(LoadWith(R"({"name": "AnalyticsSetuper", "components": {"AnalyticsSetuper": {}}},)"));
    ASSERT_FALSE(sink->records.empty());
    EXPECT_EQ(sink->records[0].name, "GameStart");
}
