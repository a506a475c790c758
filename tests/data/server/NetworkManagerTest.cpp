/*
 * Runs the network client against a real HTTP server on the loopback interface and checks both
 * ends: what the server received and what the awaiting caller got. The fixture sets the server's
 * answer, starts a client task on a helper component, and steps the test world until the task's
 * result lands in a shared slot. Handlers run on the HTTP library's threads while the test body
 * steps the world, so the recorded requests and the answer sit behind one mutex. Save tests step
 * engine time to chosen moments, because a save too close to the last one sent is held back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestWorld.h"
#include "core/analytics/ClickHouseServerAnalyticsEvent.h"
#include "core/analytics/CommonEvent.h"
#include "data/saves/SaveJson.h"
#include "data/server/NetworkManager.h"
#include "data/server/RemoteRepository.h"
#include "engine/core/Time.h"

using namespace game;
using testsupport::LogCapture;
using testsupport::LoopbackServer;
using testsupport::PumpUntil;
using testsupport::TestWorld;

namespace {

// What the loopback server saw of one request.
struct Seen {
    std::string method;
    std::string path;
    std::string uuid;
    // Compares the parameter count with 1 when uuid is present and 0 when not, so it is also true
    // for a request without a query. A query of uuid=a&x=1 gives 2 against 1, hence false.
    bool uuidIsOnlyParam = false;
    std::string contentType;
    std::string accept;
    std::string body;
};

// A game server on 127.0.0.1 whose status and answer text each test sets.
class FakeGameServer {
public:
    FakeGameServer() {
        // One handler serves all four routes, so the answer a test sets applies to whichever of
        // them is called next.
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            Seen seen;
            seen.method = req.method;
            seen.path = req.path;
            seen.uuid = req.get_param_value("uuid");
            seen.uuidIsOnlyParam = req.params.size() == (req.has_param("uuid") ? 1u : 0u);
            seen.contentType = req.get_header_value("Content-Type");
            seen.accept = req.get_header_value("Accept");
            seen.body = req.body;
            // Taken before the answer is read as well as before the push, so status and text come
            // from the same Answer call.
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(seen);
            res.status = status;
            res.set_content(answer, "application/json");
        };
        for (const char* path : {"/users/save_player/", "/stats/add_stat_record/"}) loopback.server().Post(path, record);
        for (const char* path : {"/users/get_player/", "/users/reset_player/"}) loopback.server().Get(path, record);
        // Kept as a flag because a gtest ASSERT cannot be used in a constructor; SetUp asserts it.
        started = loopback.Start();
    }

    void Answer(int newStatus, std::string text = "{}") {
        std::lock_guard<std::mutex> lock(mutex);
        status = newStatus;
        answer = std::move(text);
    }
    std::vector<Seen> Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    size_t Count() { return Requests().size(); }
    std::string Base() const { return loopback.Url(""); }

    bool started = false;

private:
    LoopbackServer loopback;
    std::mutex mutex;
    std::vector<Seen> requests;
    int status = 200;
    std::string answer = "{}";
};

// Both parameters are taken by value so they live in the coroutine frame; references to Start's
// locals would dangle once Start returns. The slot is filled only after the task finishes, so an
// empty one means still pending.
template <class R>
engine::Task<> Capture(engine::Task<R> task, std::shared_ptr<std::optional<R>> out) {
    R result = co_await task;
    *out = std::move(result);
}

// Runs the waiting coroutines on an object apart from the manager's, so a wait can outlast the
// manager's destruction.
struct Caller : engine::Component {};

ServerUrls AndroidAt(const std::string& base) {
    ServerUrls urls;
    urls.urls.push_back({Platform::iOS, "https://ios.invalid", ""});
    urls.urls.push_back({Platform::Android, base, "https://dev.invalid"});
    return urls;
}

ServerPlayer Named(const std::string& name, const std::string& id = "device-1") {
    ServerPlayer p;
    p.PlayerId = id;
    p.PlayerName = name;
    p.Level = 3;
    return p;
}

class NetworkManagerTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(server.started);
        manager = &world.CreateWith<NetworkManager>("NetworkManager");
        manager->SetServerUrls(AndroidAt(server.Base()));
        caller = &world.CreateWith<Caller>("Caller");
        world.Step();
    }

    template <class R> std::shared_ptr<std::optional<R>> Start(engine::Task<R> task) {
        auto out = std::make_shared<std::optional<R>>();
        caller->RunAsync(Capture(std::move(task), out));
        return out;
    }
    // On a timeout the failure is recorded and a default R returned, so the test goes on instead
    // of reading an empty optional. For a bool that default is false, so an expected false still
    // fails through the EXPECT here.
    template <class R> R Wait(engine::Task<R> task) {
        auto out = Start(std::move(task));
        EXPECT_TRUE(PumpUntil(world, [&] { return out->has_value(); }));
        return out->value_or(R{});
    }
    // Steps fixed frames until the engine's unscaled time reaches `seconds`.
    void StepTo(double seconds) {
        while (engine::Time::unscaledTime() + 1e-9 < seconds) world.Step();
    }
    std::vector<std::string> SavedNames() {
        std::vector<std::string> names;
        for (const Seen& s : server.Requests()) {
            if (s.path == "/users/save_player/") names.push_back(ReadRecordJson<ServerPlayer>(s.body, JsonForm::Network).record.PlayerName);
        }
        return names;
    }

    // Declared before the world and therefore destroyed after it: the manager is gone before its
    // server stops.
    FakeGameServer server;
    TestWorld world;
    NetworkManager* manager = nullptr;
    Caller* caller = nullptr;
};

} // namespace

TEST(ServerUrlsTest, TheBaseIsTheFirstAndroidEntryOrNothing) {
    ServerUrls urls;
    EXPECT_EQ(urls.GetActualServerUrl(), "");
    urls.urls.push_back({Platform::WebGL_GamesPortal, "https://portal.invalid", ""});
    EXPECT_EQ(urls.GetActualServerUrl(), "");
    urls.urls.push_back({Platform::Android, "https://a.invalid", ""});
    urls.urls.push_back({Platform::Android, "https://b.invalid", ""});
    EXPECT_EQ(urls.GetActualServerUrl(), "https://a.invalid");
}

TEST_F(NetworkManagerTest, EachRequestGoesToItsPathAsJson) {
    StepTo(1.0);
    ServerPlayer player = Named("Ann");
    AnalyticsEvent event;
    event.EventName = "GameStart";
    event.CommonParameters.PlayerId = "device-1";
    event.Parameters = {{"button_name", "ok"}};

    EXPECT_TRUE(Wait(manager->SavePlayer("device-1", player)));
    EXPECT_TRUE(Wait(manager->GetPlayer("device-1")).success);
    EXPECT_TRUE(Wait(manager->ResetPlayer("device-1")).success);
    EXPECT_TRUE(Wait(manager->SaveAnalyticsEvent(event)));

    auto seen = server.Requests();
    // Each Wait above ended before the next request began, so arrival order equals call order and
    // row i of the table describes request i. The assertion stops the test before the loop could
    // index past the end.
    ASSERT_EQ(seen.size(), 4u);
    const struct {
        const char* method;
        const char* path;
        const char* uuid;
    } expected[] = {
        {"POST", "/users/save_player/", "device-1"},
        {"GET", "/users/get_player/", "device-1"},
        {"GET", "/users/reset_player/", "device-1"},
        {"POST", "/stats/add_stat_record/", ""},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(seen[i].method, expected[i].method);
        EXPECT_EQ(seen[i].path, expected[i].path);
        EXPECT_EQ(seen[i].uuid, expected[i].uuid);
        EXPECT_EQ(seen[i].contentType, "application/json");
        EXPECT_EQ(seen[i].accept, "application/json");
    }
    EXPECT_EQ(seen[0].body, WriteRecordJson(player, JsonForm::Network));
    EXPECT_TRUE(seen[1].body.empty());
    AnalyticsRequest request;
    request.Events.push_back(event);
    EXPECT_EQ(seen[3].body, WriteRecordJson(request, JsonForm::Network));
    // The comparison above would also pass if the writer changed its format; this literal pins the
    // map as a JSON object with its keys as names.
    EXPECT_NE(seen[3].body.find("\"Parameters\":{\"button_name\":\"ok\"}"), std::string::npos) << seen[3].body;
}

TEST_F(NetworkManagerTest, OnlyTheExpectedStatusesCountAsSuccess) {
    const struct {
        int status;
        bool saved;      // profile and analytics saves
        bool fetched;    // fetch and reset
    } cases[] = {
        {200, true, true},
        {201, true, false},
        {204, false, false},
        {404, false, false},
        {500, false, false},
    };
    double t = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The same readable profile is sent with every status, so a missing record is due to the
        // status and not to the text.
        server.Answer(c.status, R"({"PlayerName":"Server"})");
        StepTo(t += 1.0);   // clear of the save interval
        EXPECT_EQ(Wait(manager->SavePlayer("device-1", Named("Ann"))), c.saved);
        EXPECT_EQ(Wait(manager->SaveAnalyticsEvent(AnalyticsEvent{})), c.saved);
        NetworkPlayerResult fetched = Wait(manager->GetPlayer("device-1"));
        EXPECT_EQ(fetched.success, c.fetched);
        EXPECT_EQ(fetched.record.has_value(), c.fetched);
        NetworkPlayerResult reset = Wait(manager->ResetPlayer("device-1"));
        EXPECT_EQ(reset.success, c.fetched);
        EXPECT_FALSE(reset.record.has_value());
    }
}

TEST_F(NetworkManagerTest, AFetchedProfileKeepsTheDefaultsOfKeysTheAnswerLacks) {
    // OrderSlots is absent here, so the 4 expected below is the record's own default, and the key
    // the record does not know is skipped without failing the read.
    server.Answer(200, R"({"PlayerId":"device-1","PlayerName":"Ann","Level":5,"Unknown":[1,2]})");
    NetworkPlayerResult got = Wait(manager->GetPlayer("device-1"));
    ASSERT_TRUE(got.success);
    ASSERT_TRUE(got.record);
    EXPECT_EQ(got.record->PlayerName, "Ann");
    EXPECT_EQ(got.record->Level, 5);
    EXPECT_EQ(got.record->OrderSlots, 4);
}

TEST_F(NetworkManagerTest, AnAnswerThatIsNoProfileOfThePlayerGivesNoRecord) {
    LogCapture::ExpectError("the server's profile cannot be read");
    LogCapture::ExpectError("the profile of another player");
    // All come with status 200, so the text alone decides. The first four cannot be read as a
    // profile; the last can, but names device-2 where device-1 was asked for. An answer with no
    // PlayerId at all is accepted, as the status test shows.
    for (const char* garbage : {"<html>busy</html>", "[1,2,3]", "", "{\"PlayerName\":", "{\"PlayerId\":\"device-2\"}"}) {
        SCOPED_TRACE(garbage);
        server.Answer(200, garbage);
        NetworkPlayerResult got = Wait(manager->GetPlayer("device-1"));
        EXPECT_FALSE(got.success);
        EXPECT_FALSE(got.record);
    }
}

// Timeline: first goes out at 10.0, second and third are held at 10.2 and 10.3, and the delayed
// save follows 0.7 s after the last held one, at about 11.0. It carries the third snapshot; the
// second is never sent.
TEST_F(NetworkManagerTest, ABurstOfSavesSendsItsNewestSnapshotAfterTheLastOne) {
    StepTo(10.0);
    auto first = Start(manager->SavePlayer("device-1", Named("first")));
    StepTo(10.2);
    auto second = Start(manager->SavePlayer("device-1", Named("second")));
    StepTo(10.3);
    auto third = Start(manager->SavePlayer("device-1", Named("third")));
    world.Step();
    // Held callers are told false right away and do not wait for the delayed save.
    ASSERT_TRUE(second->has_value() && third->has_value());
    EXPECT_FALSE(**second);
    EXPECT_FALSE(**third);
    ASSERT_EQ(manager->HeldBackSaves().size(), 2u);
    EXPECT_EQ(manager->HeldBackSaves()[0].PlayerName, "third");

    StepTo(10.99);
    EXPECT_EQ(manager->HeldBackSaves().size(), 2u) << "the delayed save waits 0.7 s after the last held one";
    StepTo(11.01);
    EXPECT_TRUE(manager->HeldBackSaves().empty());
    ASSERT_TRUE(PumpUntil(world, [&] { return server.Count() == 2 && first->has_value(); }));
    EXPECT_TRUE(**first);
    world.StepSeconds(1.0);
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"first", "third"}));
}

TEST_F(NetworkManagerTest, SavesHalfASecondApartBothGoOutAtOnce) {
    StepTo(10.0);
    auto first = Start(manager->SavePlayer("device-1", Named("first")));
    // 0.6 s after the first save is outside the interval, whereas 0.2 s in the burst test is
    // inside it.
    StepTo(10.6);
    auto second = Start(manager->SavePlayer("device-1", Named("second")));
    EXPECT_TRUE(manager->HeldBackSaves().empty());
    ASSERT_TRUE(PumpUntil(world, [&] { return first->has_value() && second->has_value(); }));
    EXPECT_TRUE(**first);
    EXPECT_TRUE(**second);
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(NetworkManagerTest, ASaveClearOfTheIntervalSendsItsOwnSnapshotAndDropsTheHeldOnes) {
    StepTo(10.0);
    auto first = Start(manager->SavePlayer("device-1", Named("first")));
    StepTo(10.2);
    auto held = Start(manager->SavePlayer("device-1", Named("held")));
    // 10.55 is 0.55 s after the save that was sent but only 0.35 s after the held one, so the
    // interval counts from the last sent save. The held save would have been due at about 10.9; it
    // is dropped because the newer snapshot replaces it.
    StepTo(10.55);
    auto newest = Start(manager->SavePlayer("device-1", Named("newest")));
    EXPECT_TRUE(manager->HeldBackSaves().empty());
    ASSERT_TRUE(PumpUntil(world, [&] { return first->has_value() && newest->has_value(); }));
    EXPECT_TRUE(**newest);
    world.StepSeconds(1.0);   // past the delayed save's moment: nothing more goes out
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"first", "newest"}));
}

TEST_F(NetworkManagerTest, AGameEventReachesTheServerWithThePlayersCommonParameters) {
    struct Profile : engine::Component, IClickHouseServerParameterSetter {
        void SetCommonParams(std::string_view, StringMap&) override {}
        void SetCommonParams(CommonParameters& p) override {
            p.PlayerId = "device-1";
            p.SessionId = 4;
        }
    };
    auto& profile = world.CreateWith<Profile>("Profile");
    ClickHouseServerAnalyticsEvent::SetNetworkManager(manager);
    ClickHouseServerAnalyticsEvent::SetPlayerCommonParameterSetter(&profile);
    CommonEvent::SendEvent("UITap", {"button_name", "dialog_next"});
    ASSERT_TRUE(PumpUntil(world, [&] { return server.Count() == 1; }));

    Seen seen = server.Requests()[0];
    EXPECT_EQ(seen.path, "/stats/add_stat_record/");
    AnalyticsRequest request = ReadRecordJson<AnalyticsRequest>(seen.body, JsonForm::Network).record;
    ASSERT_EQ(request.Events.size(), 1u);
    EXPECT_EQ(request.Events[0].EventName, "UITap");
    EXPECT_EQ(request.Events[0].Parameters, (StringMap{{"button_name", "dialog_next"}}));
    EXPECT_EQ(request.Events[0].CommonParameters.PlayerId, "device-1");
    EXPECT_EQ(request.Events[0].CommonParameters.SessionId, 4);
}

TEST_F(NetworkManagerTest, AnalyticsIsNotHeldBackByTheSaveInterval) {
    StepTo(10.0);
    auto first = Start(manager->SavePlayer("device-1", Named("first")));
    StepTo(10.1);
    auto held = Start(manager->SavePlayer("device-1", Named("held")));
    auto event = Start(manager->SaveAnalyticsEvent(AnalyticsEvent{}));
    // The held save waits 0.7 s, so a limit of 0.6 s ends this wait while it is still held, and
    // the list can be checked for its one entry.
    ASSERT_TRUE(PumpUntil(world, [&] { return event->has_value(); }, 0.6));
    EXPECT_TRUE(**event);
    EXPECT_FALSE(**held);
    EXPECT_EQ(manager->HeldBackSaves().size(), 1u);
}

TEST_F(NetworkManagerTest, APlayerIdIsOneEscapedQueryValue) {
    // Unescaped, the & would start a second uuid parameter and the # would cut off the rest of the
    // URL. The server has to decode exactly this string again.
    const std::string id = "a b&uuid=x#/?%";
    StepTo(1.0);
    EXPECT_TRUE(Wait(manager->GetPlayer(id)).success);
    EXPECT_TRUE(Wait(manager->SavePlayer(id, Named("Ann", id))));
    for (const Seen& s : server.Requests()) {
        SCOPED_TRACE(s.path);
        EXPECT_EQ(s.uuid, id);
        EXPECT_TRUE(s.uuidIsOnlyParam);
    }
    EXPECT_EQ(server.Count(), 2u);
}

TEST_F(NetworkManagerTest, WithoutAServerAddressNothingIsSentAndEveryRequestFails) {
    manager->SetServerUrls(ServerUrls{});
    StepTo(1.0);
    EXPECT_FALSE(Wait(manager->SavePlayer("device-1", Named("Ann"))));
    EXPECT_FALSE(Wait(manager->GetPlayer("device-1")).success);
    EXPECT_FALSE(Wait(manager->SaveAnalyticsEvent(AnalyticsEvent{})));
    EXPECT_EQ(server.Count(), 0u);
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Info, "no Android server address"), 1);
}

TEST_F(NetworkManagerTest, AnAddressThePolicyRefusesFailsWithAnError) {
    // Plain http to a host other than loopback, a scheme that is not http, and text that is no
    // URL.
    for (const char* base : {"http://example.invalid", "file:///tmp", "not a url"}) {
        SCOPED_TRACE(base);
        LogCapture::ExpectError("is refused");
        manager->SetServerUrls(AndroidAt(base));
        EXPECT_FALSE(Wait(manager->GetPlayer("device-1")).success);
        EXPECT_FALSE(Wait(manager->SaveAnalyticsEvent(AnalyticsEvent{})));
        // Two requests were made to this address, yet just one error names it; the next address is
        // reported anew.
        EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error, base), 1) << "once per address";
    }
    EXPECT_EQ(server.Count(), 0u);
}

TEST_F(NetworkManagerTest, AServerThatDoesNotAnswerIsAFailure) {
    manager->SetServerUrls(AndroidAt("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort())));
    StepTo(1.0);
    EXPECT_FALSE(Wait(manager->SavePlayer("device-1", Named("Ann"))));
    NetworkPlayerResult got = Wait(manager->GetPlayer("device-1"));
    EXPECT_FALSE(got.success);
    EXPECT_FALSE(got.record);
}

TEST_F(NetworkManagerTest, AWaiterHearsAFailureWhenTheManagerIsDestroyed) {
    // No world step lies between the request and the destruction. The waiter must be resumed with
    // a failed result instead of waiting forever, and the manager pointer must not be used after
    // this.
    auto pending = Start(manager->GetPlayer("device-1"));
    world.scene().DestroyNow(manager->gameObject());
    ASSERT_TRUE(PumpUntil(world, [&] { return pending->has_value(); }, 1.0));
    EXPECT_FALSE((*pending)->success);
}

// --- the remote repository ------------------------------------------------------------------------

TEST_F(NetworkManagerTest, RemoteRepositoryPassesTheClientsAnswersOnWithoutErrorTexts) {
    auto& repo = world.CreateWith<RemoteRepository>("RemoteRepository");
    repo.SetNetworkManager(manager);
    world.Step();
    StepTo(1.0);

    server.Answer(404, "no such player");
    RemoteRepository::LoadResult missing = Wait(repo.Load("device-1"));
    EXPECT_FALSE(missing.success);
    EXPECT_FALSE(missing.record);
    EXPECT_EQ(missing.error, "");

    server.Answer(200, R"({"PlayerName":"Ann"})");
    const double asked = engine::Time::unscaledTime();
    RemoteRepository::LoadResult found = Wait(repo.Load("device-1"));
    // Engine time moves only when the world steps, so this shows the answer comes in a later frame
    // and not within the call.
    EXPECT_GE(engine::Time::unscaledTime() - asked, 0.01);
    ASSERT_TRUE(found.success);
    EXPECT_EQ(found.record->PlayerName, "Ann");

    RemoteRepository::ResetResult reset = Wait(repo.Reset("device-1"));
    EXPECT_TRUE(reset.success);
    EXPECT_FALSE(reset.record);

    // A save addresses the record's own player, whatever the device is.
    EXPECT_TRUE(Wait(repo.Save(Named("Bob", "other-device"))).success);
    // Inside the interval it reports false, and the snapshot goes out with the delayed save.
    RemoteRepository::SaveResult held = Wait(repo.Save(Named("Cid", "other-device")));
    EXPECT_FALSE(held.success);
    EXPECT_EQ(held.error, "");
    ASSERT_TRUE(PumpUntil(world, [&] { return SavedNames().size() == 2; }, 3.0));
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"Bob", "Cid"}));
    // Covers the delayed save too: it keeps the record's player in its address, although the loads
    // above used device-1.
    for (const Seen& s : server.Requests()) {
        if (s.path == "/users/save_player/") {
            EXPECT_EQ(s.uuid, "other-device");
        }
    }
}
