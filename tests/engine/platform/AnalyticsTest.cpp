/*
 * Sends events through the static Analytics calls and checks what comes out at the sinks
 * registered on a test world's AnalyticsHub. A recording sink shows the records in memory, and the
 * JSON-lines file in the data folder is read back and parsed. Own-server events go one hop
 * further, from their sink to an uploader component that can be destroyed while the sink still
 * refers to it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/scene/Component.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

class FakeNetworkManager : public Component, public IAnalyticsUploader {
public:
    void SaveAnalyticsEvent(const AnalyticsRecord& record) override { saved.push_back(record.name); }
    std::vector<std::string> saved;
};

class ThrowingSink : public IAnalyticsSink {
public:
    void Send(const AnalyticsRecord&) override { throw std::runtime_error("sink is broken"); }
};

// A line that is not valid JSON makes parse throw and fails the test. A file that does not exist
// gives an empty vector, so callers assert the size before they index.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

} // namespace

TEST(Analytics, EverySinkGetsEachEventInOrderAndTheFileKeepsOneLineEach) {
    TestWorld world;
    auto recording = std::make_shared<RecordingAnalyticsSink>();
    auto& hub = world.engine().GetSystem<AnalyticsHub>();
    // Registered ahead of the recorder, so an exception that got past the hub would keep events
    // from it.
    hub.AddSink(std::make_shared<ThrowingSink>());
    hub.AddSink(recording);
    LogCapture::ExpectError("sink is broken");

    Analytics::SendAttributionEvent("GameStart");
    Analytics::SendDesignEvent("LogScreen:Main");
    Analytics::SendDesignEvent("Coins", 12.5);
    Analytics::SendDesignEvent("OrderFinish", {{"id", "wood"}, {"count", "3"}});
    Analytics::SendProgressionEvent("Complete", {"Level0007"});
    Analytics::SendSocialEvent("fb_mobile_level_achieved", 7.0, {{"round", "1"}});

    ASSERT_EQ(recording->records.size(), 6u);
    EXPECT_EQ(recording->records[0].service, AnalyticsService::Attribution);
    EXPECT_EQ(recording->records[2].value, 12.5);
    EXPECT_EQ(recording->records[3].params, (AnalyticsParams{{"id", "wood"}, {"count", "3"}}));
    EXPECT_EQ(recording->records[4].params, (AnalyticsParams{{"level1", "Level0007"}}));
    EXPECT_FALSE(recording->records[4].value.has_value());
    EXPECT_EQ(recording->Of(AnalyticsService::Social).size(), 1u);

    // The test adds no file sink; these lines come from the hub's default one.
    auto lines = ReadLines(Application::persistentDataPath() + "/" + JsonLinesAnalyticsSink::kFileName);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3]["service"], "analytics");
    EXPECT_EQ(lines[3]["name"], "OrderFinish");
    EXPECT_EQ(lines[3]["params"]["count"], "3");
    EXPECT_TRUE(lines[3]["time"].is_number_integer());
    EXPECT_EQ(lines[5]["value"], 7.0);
}

TEST(Analytics, ALineSurvivesTextThatIsNotUtf8AndRepeatedKeys) {
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump throws on such text by
    // default, so ToJsonLine has to handle it.
    AnalyticsRecord r{AnalyticsService::OwnServer, "event", "Bad\xff" "name", std::nullopt, {{"k", "1"}, {"k", "2"}}};
    auto line = nlohmann::json::parse(JsonLinesAnalyticsSink::ToJsonLine(r));
    EXPECT_EQ(line["params"]["k"], "2");
    EXPECT_EQ(line["service"], "own-server");
}

TEST(Analytics, OwnServerEventsGoToTheUploaderWhileItLives) {
    TestWorld world;
    auto& hub = world.engine().GetSystem<AnalyticsHub>();
    // Leaves the own-server sink as the only one, which the count at the end confirms.
    hub.SetDefaultFileSink(false);
    auto sink = std::make_shared<OwnServerAnalyticsSink>();
    hub.AddSink(sink);
    Analytics::SendOwnServerEvent("dropped: no uploader yet");

    auto& manager = world.CreateWith<FakeNetworkManager>("NetworkManager");
    sink->SetUploader(Ref<IAnalyticsUploader>(&manager));
    Analytics::SendOwnServerEvent("GameStart", {{"QuestId", "1"}});
    Analytics::SendDesignEvent("not for the own server");
    // The earlier event was not queued for the uploader, and the design event was not passed on to
    // it.
    EXPECT_EQ(manager.saved, (std::vector<std::string>{"GameStart"}));

    world.scene().DestroyNow(manager.gameObject());
    Analytics::SendOwnServerEvent("after the manager is gone");  // dropped, no crash
    EXPECT_EQ(hub.sinks().size(), 1u);
}
