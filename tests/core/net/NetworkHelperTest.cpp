/*
 * Checks the reading of JSON answers and the sending of commands as form posts to a loopback
 * server. The reading functions take plain text and need no server. A sent command lives as a
 * temporary controller object in the world, reports to a handler once the world has been stepped
 * far enough, and then removes itself. Server handlers and tests share the last received path and
 * fields under a mutex.
 */
#include <atomic>
#include <mutex>

#include "../ShellTestScene.h"
#include "LoopbackServer.h"
#include "core/net/NetworkHelper.h"
#include "LogCapture.h"

using namespace game;
using testsupport::LogCapture;
using testsupport::LoopbackServer;

// A text value comes back without its quotes, other values as compact JSON, so [1, 2] reads as
// [1,2]. A missing key, an empty answer and an answer that is no object all give an empty text, so
// the caller cannot tell them apart.
TEST(NetworkHelperAnswers, ValuesReadTextsWithoutQuotesAndOtherValuesWhole) {
    struct Case {
        const char* resp;
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {R"({"name": "abc", "count": 12})", "name", "abc"},
        {R"({"name": "abc", "count": 12})", "count", "12"},
        {R"({"ok": true, "list": [1, 2]})", "list", "[1,2]"},
        {R"({"name": "abc"})", "missing", ""},
        {"", "name", ""},
        {R"(["not", "an", "object"])", "name", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NetworkHelper::GetResponseValue(c.resp, c.key), c.expected) << c.resp;
}

TEST(NetworkHelperAnswers, TheFirstItemAndItsMembersAsJsonText) {
    const std::string resp = R"({"items": [{"name": "Bob", "level": 7, "tags": ["a"]}, {"name": "Eve"}]})";
    // The members come out sorted by name and without spaces, not in the order they were sent.
    EXPECT_EQ(NetworkHelper::GetResponseFirstItem(resp), R"({"level":7,"name":"Bob","tags":["a"]})");
    // Unlike the single-value read, texts keep their quotes here, since each member is given as
    // JSON text.
    const std::map<std::string, std::string> expected{{"name", "\"Bob\""}, {"level", "7"}, {"tags", "[\"a\"]"}};
    EXPECT_EQ(NetworkHelper::GetResponseItems(resp), expected);

    // An empty list, no list and a list that is really a text all count as having no first item.
    for (const char* empty : {"", R"({"items": []})", R"({"other": 1})", R"({"items": "x"})"}) {
        EXPECT_EQ(NetworkHelper::GetResponseFirstItem(empty), "") << empty;
        EXPECT_TRUE(NetworkHelper::GetResponseItems(empty).empty()) << empty;
    }
}

TEST(NetworkHelperAnswers, AnAnswerThatIsNotJsonIsLoggedAndReadsAsEmpty) {
    testsupport::TestWorld world;
    // Announced before the calls, as the errors logged below are part of the test.
    LogCapture::ExpectError("not JSON");
    EXPECT_EQ(NetworkHelper::GetResponseValue("<html>busy</html>", "name"), "");
    EXPECT_EQ(NetworkHelper::GetResponseFirstItem("{\"items\": [1,"), "");
    EXPECT_TRUE(NetworkHelper::GetResponseItems("oops").empty());
    // One entry per call: a broken answer is reported each time it is read, the cut-off one
    // included.
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error, "not JSON"), 3);
}

namespace {

// The done flag tells an answer that has not come yet from one that has failed; both have ok
// false.
struct Answer {
    bool done = false;
    bool ok = false;
    std::string error;
    std::string body;
};

// The handler keeps a reference to the answer, so the answer must live until the request has
// reported. The tests wait for that before they return.
NetworkRequestController::ResponseHandler Into(Answer& answer) {
    return [&answer](bool ok, const std::string& error, const std::string& body) {
        answer = Answer{true, ok, error, body};
    };
}

class WebCommands : public ::testing::Test {
protected:
    WebCommands() {
        // The command is the last path segment. The name "broken" gives a failure that still
        // carries a body, to show that both reach the handler.
        server.server().Post(R"(/api/(\w+)/)", [this](const httplib::Request& req, httplib::Response& res) {
            server.Count();
            std::lock_guard<std::mutex> lock(mutex);
            lastPath = req.path;
            // The field name is "items", a section sign, the item number 0, a plus-minus sign and
            // the parameter's name.
            lastPlayer = req.get_param_value("items\u00A70\u00B1player");
            lastScore = req.get_param_value("items\u00A70\u00B1score");
            if (req.matches[1] == "broken") {
                res.status = 500;
                res.set_content("try later", "text/plain");
                return;
            }
            res.set_content(R"({"items": [{"rank": 3}]})", "application/json");
        });
        server.server().Post("/stats/add_stat_record/", [this](const httplib::Request&, httplib::Response& res) {
            server.Count();
            std::lock_guard<std::mutex> lock(mutex);
            lastPath = "/stats/add_stat_record/";
            res.set_content("stored", "text/plain");
        });
        started = server.Start();
        // Both addresses are shared static settings that outlast a test, so each test sets them
        // anew. They end in a slash because the command is added directly: /api/ and get_rank give
        // /api/get_rank/.
        NetworkHelper::URL() = server.Url("/api/");
        NetworkHelper::URL_STATS() = server.Url("/stats/");
    }
    // The world has to be stepped while waiting, as the handler is called from there.
    bool Wait(const Answer& answer) {
        return testsupport::PumpUntil(world, [&] { return answer.done; });
    }
    // Each request under way is one controller in the scene, so counting them shows whether
    // finished ones were cleaned up.
    size_t PendingRequests() { return world.scene().FindAll<NetworkRequestController>(true).size(); }

    testsupport::TestWorld world;
    LoopbackServer server;
    bool started = false;
    std::mutex mutex;
    std::string lastPath, lastPlayer, lastScore;
};

} // namespace

TEST_F(WebCommands, ACommandPostsItsParametersAsItemFieldsAndReportsTheAnswer) {
    ASSERT_TRUE(started);
    Answer answer;
    // The ampersand and the equals sign separate form fields, and the name is not ASCII. Without
    // encoding, the player would arrive cut off after the first word.
    NetworkHelper::SendRequest("get_rank", "player", "Анна & co", "score", "=12", Into(answer));
    EXPECT_EQ(PendingRequests(), 1u);
    ASSERT_TRUE(Wait(answer));
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.error, "");
    EXPECT_EQ(NetworkHelper::GetResponseItems(answer.body).at("rank"), "3");
    {
        // Locked in a block of its own, so the mutex is free again before the world steps on.
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(lastPath, "/api/get_rank/");
        EXPECT_EQ(lastPlayer, "Анна & co");
        EXPECT_EQ(lastScore, "=12");
    }
    // The object is removed with the step after the answer, not inside the handler.
    world.Step();
    EXPECT_EQ(PendingRequests(), 0u);  // its temporary object is gone
    EXPECT_FALSE(LogCapture::Contains("Анна"));  // answers and parameters stay out of the log
}

TEST_F(WebCommands, StatisticsGoToTheirOwnAddressAndFailuresReachTheHandler) {
    ASSERT_TRUE(started);
    Answer stats, broken, nowhere;
    // This command goes to the statistics address although it is sent by the same call as the
    // others.
    NetworkHelper::SendRequest("add_stat_record", NetworkHelper::Parameters{{"event", "start"}}, Into(stats));
    NetworkHelper::SendRequest("broken", "player", "x", Into(broken));
    NetworkHelper::SendRequest("ignored", {});  // no handler: nobody is told, nothing breaks
    ASSERT_TRUE(Wait(stats));
    ASSERT_TRUE(Wait(broken));
    EXPECT_TRUE(stats.ok);
    EXPECT_EQ(stats.body, "stored");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error, "");
    // The body of a failed request is passed on beside the error text, so a handler can still read
    // what the server said.
    EXPECT_EQ(broken.body, "try later");

    NetworkHelper::URL() = "";  // never configured: the web client refuses the bare command
    LogCapture::ExpectError("refused");
    NetworkHelper::SendRequest("get_rank", {}, Into(nowhere));
    ASSERT_TRUE(Wait(nowhere));
    EXPECT_FALSE(nowhere.ok);
    EXPECT_NE(nowhere.error, "");
    // Waits for the request without a handler too; its end can be seen only by its controller
    // disappearing.
    testsupport::PumpUntil(world, [&] { return PendingRequests() == 0; });
    EXPECT_EQ(PendingRequests(), 0u);
}

// A parameter keeps the place of its first adding and the value of its last: a=1, b=2, a=3 gives
// a-3, b-2. The text form and the form fields follow the same order.
TEST(NetworkRequestController, ALaterParameterOfTheSameNameReplacesTheEarlierInItsPlace) {
    testsupport::TestWorld world;
    auto& request = world.CreateWith<NetworkRequestController>("Request");
    request.AddParameter("a", "1");
    request.AddParameter("b", "2");
    request.AddParameter("a", "3");
    EXPECT_EQ(request.GetParametersToString(), "a-3, b-2");
    EXPECT_EQ(request.FormFields(),
              (engine::UrlFields{{"items\u00A70\u00B1a", "3"}, {"items\u00A70\u00B1b", "2"}}));
}
