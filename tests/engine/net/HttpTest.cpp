/*
 * Sends real requests to a server on the loopback interface, and to local files, and checks how
 * each outcome is reported. A request goes in through Http::Send or an awaited Http::Fetch, and
 * its answer is handed over while the world is stepped, so the tests pump frames until a callback
 * or task has it. URL checks and encoding are tested without a server. The server counts the
 * requests it receives, which lets a test prove that a refused request never reached it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestWorld.h"
#include "engine/net/Http.h"
#include "engine/net/Url.h"
#include "engine/scene/Component.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::LoopbackServer;
using testsupport::PumpUntil;
using testsupport::TestWorld;

namespace {

// Keeps the one answer a callback got.
struct Answer {
    std::optional<HttpResponse> response;
    // Counted apart from the response, so a test can tell no answer, one answer and a repeated
    // answer from each other.
    int calls = 0;
    HttpClient::Callback Catch() {
        // The callback keeps a pointer to this Answer, so the object must not move or go away
        // while a request can still call it.
        return [this](const HttpResponse& r) {
            response = r;
            ++calls;
        };
    }
};

class Fetcher : public Component {
public:
    std::optional<HttpResponse> response;
    // The request is taken by value because the task may go on after the caller's expression has
    // ended. No owner is passed to Fetch, so only the task itself ties the request to this
    // component.
    Task<> Fetch(HttpRequest request) {
        auto answer = co_await Http::Fetch(request);
        response = std::move(answer);
    }
};

std::string BinaryBlob() {
    std::string bytes;
    // As 37 is odd, the sequence 0, 37, 74 and so on runs through all 256 byte values before it
    // repeats, four times in 1024 bytes. A body cut at a NUL or changed as text would not compare
    // equal.
    for (int i = 0; i < 1024; ++i) bytes += static_cast<char>((i * 37) & 0xFF);  // NULs and high bytes included
    return bytes;
}

// The routes every loopback test shares.
void AddRoutes(LoopbackServer& s) {
    auto& server = s.server();
    server.Get("/text", [&s](const httplib::Request&, httplib::Response& res) {
        s.Count();
        res.set_header("X-Answer", "42");
        res.set_content("hello, camp", "text/plain");
    });
    server.Get("/bytes", [&s](const httplib::Request&, httplib::Response& res) {
        s.Count();
        res.set_content(BinaryBlob(), "application/octet-stream");
    });
    server.Get("/missing", [&s](const httplib::Request&, httplib::Response& res) {
        s.Count();
        res.status = 404;
        res.set_content("no such thing", "text/plain");
    });
    server.Get("/stall", [&s](const httplib::Request&, httplib::Response& res) {
        // Counted before the handler blocks, so a request that is never answered still shows up in
        // the count.
        s.Count();
        s.Stalled();
        res.set_content("too late", "text/plain");
    });
    server.Get("/big", [&s](const httplib::Request&, httplib::Response& res) {
        s.Count();
        // Sent with a declared length, so its size is known from the headers. The chunked route
        // below sends the same amount without announcing it.
        res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    server.Get("/big-chunked", [&s](const httplib::Request&, httplib::Response& res) {
        s.Count();
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // The provider is called again with the number of bytes sent so far: 16 chunks of 4096
            // bytes make 64 KiB, and the next call ends the body.
            if (offset >= 64 * 1024) {
                sink.done();
                return true;
            }
            std::string chunk(4096, 'y');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    server.Get("/headers", [&s](const httplib::Request& req, httplib::Response& res) {
        s.Count();
        res.set_content(req.get_header_value("X-Camp"), "text/plain");
    });
    server.Post("/echo", [&s](const httplib::Request& req, httplib::Response& res) {
        s.Count();
        // The request's content type travels back under another name, because the answer has a
        // Content-Type of its own.
        res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
        res.set_content(req.body, "text/plain");
    });
}

struct LoopbackTest : ::testing::Test {
    // Members are destroyed in reverse order, so the server goes before the world. Each test gets
    // a fresh pair, and the request count starts anew.
    TestWorld world;
    LoopbackServer server;
    void SetUp() override {
        // Routes are in place before the server accepts its first request. If Start fails, the
        // fatal check keeps the test body from running.
        AddRoutes(server);
        ASSERT_TRUE(server.Start());
    }
    HttpResponse Exchange(HttpRequest request) {
        Answer answer;
        Http::Send(std::move(request), nullptr, answer.Catch());
        EXPECT_TRUE(PumpUntil(world, [&] { return answer.calls > 0; }));
        // Guards against an answer that is delivered twice as well as one that never came.
        EXPECT_EQ(answer.calls, 1);
        // Without an answer the caller gets a default response, so its own checks fail instead of
        // an empty optional being read.
        return answer.response.value_or(HttpResponse{});
    }
};

} // namespace

TEST(HttpUrlPolicy, HttpsAndFileAlwaysPlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://bundles.example.com/brambleholt/ServerData", true},
        {"file:///tmp/bundles/x.manifest", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.45.6.7/x", true},
        {"http://localhost:9/x", true},
        {"HTTP://LOCALHOST/x", true},
        {"http://[::1]:8080/x", true},
        {"http://0x7f000001/x", true},  // the parser normalises it to 127.0.0.1
        {"http://example.com/x", false},
        {"http://10.0.0.2/x", false},
        {"http://128.0.0.1/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://localhost.example.com/x", false},
        {"http://127.0.0.1@example.com/x", false},  // userinfo, not the host
        {"http://[::2]/x", false},
        {"ftp://127.0.0.1/x", false},
        {"gopher://localhost/x", false},
        {"javascript:alert(1)", false},
        {"example.com/x", false},  // no scheme: never guessed
        {"", false},
        {"https://exa mple.com/x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlVerdict verdict = CheckRequestUrl(c.url);
        EXPECT_EQ(verdict.allowed, c.allowed) << verdict.error;
        // An error text is present exactly when the URL is refused.
        EXPECT_EQ(verdict.error.empty(), c.allowed);
    }
}

TEST(HttpUrlPolicy, EncodesValuesSoTheyCannotBreakOutOfTheirField) {
    // Encoding works on UTF-8 bytes, so é becomes the two groups %C3%A9, and a space becomes %20,
    // not a plus sign. The characters ~ . _ - pass unchanged.
    EXPECT_EQ(PercentEncode("a b&c=d/é~._-"), "a%20b%26c%3Dd%2F%C3%A9~._-");
    // Only names and values are encoded; the = and & that separate fields stay as they are. The
    // plus in 1+1 has to become %2B, since form decoding reads a bare plus as a space.
    EXPECT_EQ(FormEncode({{"items§0±name", "Log & Stone"}, {"n", "1+1"}}),
              "items%C2%A70%C2%B1name=Log%20%26%20Stone&n=1%2B1");
    EXPECT_EQ(AppendQuery("https://h/p", {{"q", "a b"}}), "https://h/p?q=a%20b");
    // An existing query is continued with & instead of a second question mark, and the new field
    // goes in front of the fragment, because what follows # is not sent to a server.
    EXPECT_EQ(AppendQuery("https://h/p?x=1#top", {{"q", "?"}}), "https://h/p?x=1&q=%3F#top");
    EXPECT_EQ(AppendQuery("https://h/p", {}), "https://h/p");
}

TEST_F(LoopbackTest, AnswersBecomeTheRightResult) {
    struct Case {
        const char* path;
        HttpOutcome outcome;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"/text", HttpOutcome::Success, 200, "hello, camp"},
        {"/bytes", HttpOutcome::Success, 200, BinaryBlob()},
        {"/missing", HttpOutcome::HttpError, 404, "no such thing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse r = Exchange(HttpRequest::Get(server.Url(c.path)).WithTimeouts(2.0, 5.0));
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.statusCode, c.status);
        // The body is kept for a 404 too, so a caller can read what the server said about the
        // error.
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error.empty(), c.outcome == HttpOutcome::Success);
        EXPECT_EQ(r.url, server.Url(c.path));
    }
    // One request per row: nothing was retried, not even after the 404.
    EXPECT_EQ(server.requests(), 3);
}

TEST_F(LoopbackTest, HeadersGoOutAndComeBack) {
    HttpResponse r = Exchange(HttpRequest::Get(server.Url("/headers")).WithHeader("X-Camp", "Brambleholt"));
    EXPECT_EQ(r.body, "Brambleholt");
    r = Exchange(HttpRequest::Get(server.Url("/text")));
    // Asked for in lower case although the server sent X-Answer, because header names do not
    // depend on case.
    EXPECT_EQ(r.Header("x-answer"), "42");
    EXPECT_EQ(r.Header("Content-Type"), "text/plain");
}

TEST_F(LoopbackTest, AHeaderWithALineBreakIsRefusedBeforeAnythingIsSent) {
    LogCapture::ExpectError("unsafe");
    LogCapture::ExpectError("line break");
    // Written out as it is, this value would end its line and start a second header called X-Evil.
    HttpResponse r = Exchange(HttpRequest::Get(server.Url("/headers")).WithHeader("X-Camp", "a\r\nX-Evil: 1"));
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
    // The route counts its requests, so 0 shows that the refusal came before the server was
    // reached.
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(LoopbackTest, PostsFormsPercentEncodedAndJsonAsIs) {
    HttpResponse form = Exchange(HttpRequest::PostForm(server.Url("/echo"), {{"name", "Ann & Bo"}, {"x", "1=2"}}));
    EXPECT_TRUE(form.ok()) << form.error;
    // The & and = inside the values are encoded, so the server still sees two fields, name and x.
    EXPECT_EQ(form.body, "name=Ann%20%26%20Bo&x=1%3D2");
    EXPECT_EQ(form.Header("X-Content-Type"), "application/x-www-form-urlencoded");

    HttpResponse json = Exchange(HttpRequest::PostJson(server.Url("/echo"), R"({"EventName":"GameStart"})"));
    EXPECT_EQ(json.body, R"({"EventName":"GameStart"})");
    EXPECT_EQ(json.Header("X-Content-Type"), "application/json");
}

TEST_F(LoopbackTest, ARefusedConnectionIsANetworkError) {
    HttpResponse r = Exchange(HttpRequest::Get("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) +
                                               "/text")
                                  .WithTimeouts(0.2, 0.5));
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
    // Status 0 means that no HTTP answer came at all, which sets this apart from an HttpError such
    // as 404.
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
}

TEST_F(LoopbackTest, AStalledServerTimesOutOnUnscaledTime) {
    Time::SetTimeScale(0.f);  // a paused game must not hold a request open forever
    // Read from the unscaled clock, since scaled time stands still at a time scale of 0 and would
    // show no waiting.
    const double start = world.engine().time().unscaledTime;
    HttpResponse r = Exchange(HttpRequest::Get(server.Url("/stall")).WithTimeouts(0.2, 0.2));
    const double waited = world.engine().time().unscaledTime - start;
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_GE(waited, 0.2 - 1e-6);
    EXPECT_LT(waited, 2.5);  // the server would have answered after 3 s
    // A request that timed out must also leave the client's list, not just report its error.
    EXPECT_EQ(world.engine().GetSystem<HttpClient>().pendingCount(), 0u);
}

TEST_F(LoopbackTest, ABodyOverTheLimitIsRefused) {
    // The first route declares its size, while the second has to be caught as the bytes arrive.
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        HttpResponse r = Exchange(HttpRequest::Get(server.Url(path)).WithMaxResponseBytes(16 * 1024));
        EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
        EXPECT_NE(r.error.find("larger than the limit"), std::string::npos) << r.error;
        // Bytes that came in before the limit was passed are not handed over as a shortened body.
        EXPECT_TRUE(r.body.empty());
    }
    // The limit is inclusive: a body of exactly 65536 bytes is accepted.
    HttpResponse fits = Exchange(HttpRequest::Get(server.Url("/big")).WithMaxResponseBytes(64 * 1024));
    EXPECT_TRUE(fits.ok()) << fits.error;
}

TEST_F(LoopbackTest, PlainHttpElsewhereIsRefusedWithoutTouchingTheNetwork) {
    LogCapture::ExpectError("only https may leave this machine");
    HttpResponse r = Exchange(HttpRequest::Get("http://example.com/bundle.manifest"));
    EXPECT_EQ(r.outcome, HttpOutcome::NetworkError);
    EXPECT_NE(r.error.find("only https"), std::string::npos);
}

TEST_F(LoopbackTest, CallbacksComeFromTheFrameNeverFromSend) {
    Answer answer;
    Http::Send(HttpRequest::Get("ftp://127.0.0.1/"), nullptr, answer.Catch());
    LogCapture::ExpectError("scheme");
    // The scheme alone rules this request out, yet the callback still waits for a frame. Callers
    // can therefore finish their own setup after Send before any answer runs.
    EXPECT_EQ(answer.calls, 0);
    world.Step();
    EXPECT_EQ(answer.calls, 1);
}

TEST_F(LoopbackTest, AnOwnersRequestEndsSilentlyWithIt) {
    auto& owner = world.Create("Owner");
    auto* component = owner.AddComponent<Fetcher>();
    Answer answer;
    HttpClient& client = world.engine().GetSystem<HttpClient>();
    // Passing the component as owner ties the request to it; the tests that pass nullptr have no
    // such tie.
    HttpRequestId id = client.Send(HttpRequest::Get(server.Url("/stall")), component, answer.Catch());
    world.Step();
    EXPECT_TRUE(client.IsPending(id));
    world.scene().Destroy(owner);
    world.Step();
    EXPECT_FALSE(client.IsPending(id));
    // Stopping the server and running three more frames gives a late answer the chance to arrive,
    // so the count of 0 below means something.
    server.Stop();
    world.Step(3);
    EXPECT_EQ(answer.calls, 0);
}

TEST_F(LoopbackTest, ACancelledRequestNeverAnswers) {
    Answer answer;
    HttpRequestId id = Http::Send(HttpRequest::Get(server.Url("/text")), nullptr, answer.Catch());
    EXPECT_TRUE(Http::Cancel(id));
    // The second call returns false because the request is no longer there, so the result tells
    // whether a cancel had any effect.
    EXPECT_FALSE(Http::Cancel(id));
    world.Step(5);
    EXPECT_EQ(answer.calls, 0);
}

TEST_F(LoopbackTest, ATaskAwaitsTheAnswer) {
    auto& fetcher = world.CreateWith<Fetcher>("Fetcher");
    fetcher.RunAsync(fetcher.Fetch(HttpRequest::Get(server.Url("/text"))));
    // Fatal on failure, because the lines below read the optional.
    ASSERT_TRUE(PumpUntil(world, [&] { return fetcher.response.has_value(); }));
    EXPECT_TRUE(fetcher.response->ok());
    EXPECT_EQ(fetcher.response->text(), "hello, camp");
}

TEST_F(LoopbackTest, StoppingTheAwaitingTaskCancelsTheRequest) {
    auto& fetcher = world.CreateWith<Fetcher>("Fetcher");
    fetcher.RunAsync(fetcher.Fetch(HttpRequest::Get(server.Url("/stall"))));
    HttpClient& client = world.engine().GetSystem<HttpClient>();
    world.Step();
    EXPECT_EQ(client.pendingCount(), 1u);
    // Destroying the component stops its task, and the abandoned await takes the request with it.
    // No id is cancelled and no owner was given.
    world.scene().Destroy(fetcher.gameObject());
    world.Step();
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpFiles, FileUrlsReadLocalFiles) {
    TestWorld world;
    // The space in the name means that FileUrl and the reader must agree on how it is written in a
    // URL.
    std::string path = world.TempDir() + "/a file.bin";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is requested.
    std::ofstream(path, std::ios::binary) << BinaryBlob();
    struct Case {
        std::string url;
        bool ok;
    };
    const Case cases[] = {{FileUrl(path), true}, {FileUrl(world.TempDir() + "/absent.bin"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Answer answer;
        Http::Send(HttpRequest::Get(c.url), nullptr, answer.Catch());
        ASSERT_TRUE(PumpUntil(world, [&] { return answer.calls > 0; }));
        EXPECT_EQ(answer.response->ok(), c.ok) << answer.response->error;
        EXPECT_EQ(answer.response->body, c.ok ? BinaryBlob() : std::string());
        // A local file that was read reports 200 as a successful web request does, and an absent
        // one reports 0 like a failed connection, not 404.
        EXPECT_EQ(answer.response->statusCode, c.ok ? 200 : 0);
    }
}
