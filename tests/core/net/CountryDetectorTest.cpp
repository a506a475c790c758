/*
 * Checks how the player's country is found: an echo service tells the public address, a
 * geolocation service names the country for it, and the device language decides when either step
 * fails. A loopback server plays both services, with answers set per test and the requested paths
 * recorded. Its handlers run outside the test's thread, so the answers and the recorded paths are
 * shared under one mutex. Further tests cover the pure name and address checks and the scanner
 * that starts a detection when the connection returns.
 */
#include <mutex>

#include "../ShellTestScene.h"
#include "LoopbackServer.h"
#include "core/net/CountryDetector.h"
#include "engine/assets/Instantiate.h"
#include "LogCapture.h"

using namespace game;
using engine::SystemLanguage;
using R = engine::NetworkReachability;
using shelltest::ShellTest;
using testsupport::LogCapture;

// The comparison is exact, letter case included. A name that matches nothing, even an empty one,
// is Other and not Unknown.
TEST(CountryDetectorNames, OnlyExactNamesCountAndLanguagesFillIn) {
    struct ByName {
        const char* name;
        Country expected;
    };
    for (const ByName& c : {ByName{"Russia", Country::Russia}, ByName{"Belarus", Country::Belarus},
                            ByName{"Germany", Country::Other}, ByName{"russia", Country::Other},
                            ByName{"", Country::Other}}) {
        EXPECT_EQ(CountryDetector::GetCountry(c.name), c.expected) << c.name;
    }
    EXPECT_EQ(CountryDetector::GetCountryByLang(SystemLanguage::Russian), Country::Russia);
    EXPECT_EQ(CountryDetector::GetCountryByLang(SystemLanguage::Belarusian), Country::Belarus);
    EXPECT_EQ(CountryDetector::GetCountryByLang(SystemLanguage::Ukrainian), Country::Other);
    EXPECT_EQ(CountryDetector::GetCountryByLang(SystemLanguage::Unknown), Country::Other);
}

// The whole text must be an address. The accepted text becomes part of a request path, so a
// trailing slash, a query, a fragment, a leading space or a missing number group must make it fail
// as a whole, not just be cut off.
TEST(CountryDetectorNames, OnlyAPlainAddressIsAnAddress) {
    for (const char* ok : {"203.0.113.5", "::1", "2001:db8::7"}) EXPECT_TRUE(CountryDetector::IsIpAddress(ok)) << ok;
    for (const char* bad : {"", "203.0.113.5/../admin", "203.0.113.5?x=1", "evil.example", "203.0.113", " 1.2.3.4",
                            "1.2.3.4#", "http://1.2.3.4"}) {
        EXPECT_FALSE(CountryDetector::IsIpAddress(bad)) << bad;
    }
}

namespace {

// A detector configured with a loopback address echo and geolocation service; the echo answer
// and the country the geolocation service names are set per test.
class Detection : public ShellTest {
protected:
    // The routes are registered before the server starts, so no request can meet a server without
    // them.
    Detection() {
        server.server().Get("/ip", [this](const httplib::Request&, httplib::Response& res) {
            server.Count();
            std::lock_guard<std::mutex> lock(mutex);
            res.set_content(echo, "text/plain");
        });
        // Matches whatever follows /geo/ and records the full path, so a test can see exactly what
        // the detector put into its request.
        server.server().Get(R"(/geo/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            server.Count();
            std::lock_guard<std::mutex> lock(mutex);
            geoPaths.push_back(req.path);
            res.status = geoStatus;
            res.set_content(geoBody, "application/json");
        });
        // Only stored here, because a fatal assertion cannot be used in a constructor. The tests
        // that need the server assert it first.
        started = server.Start();
        // Belarusian, while the services mostly name Russia or Germany: a result of Belarus then
        // shows that the language decided.
        engine::Application::SetSystemLanguage(SystemLanguage::Belarusian);
    }
    // Each call writes its template under a new path, so several detectors in one test keep their
    // own addresses. The addresses go into the JSON as they are and must not contain quotes or
    // backslashes.
    CountryDetector& Make(const std::string& echoUrl, const std::string& geoUrl) {
        const std::string path = "Detector" + std::to_string(++made);
        WriteTemplate(path, R"({"name": "CountryDetector", "components": {"CountryDetector": {
            "_ipEchoUrl": ")" + echoUrl + R"(", "_geoIpBaseUrl": ")" + geoUrl + R"("}}})");
        return *engine::Instantiate(engine::Assets::LoadTemplate(path))->GetComponent<CountryDetector>();
    }
    CountryDetector& MakeServed() { return Make(server.Url("/ip"), server.Url("/geo")); }
    // Also forgets the recorded paths, so what a case finds there comes from its own requests.
    void Set(std::string echoText, int status, std::string body) {
        std::lock_guard<std::mutex> lock(mutex);
        echo = std::move(echoText);
        geoStatus = status;
        geoBody = std::move(body);
        geoPaths.clear();
    }
    // Starts a detection and runs the world until it is over. The caller must not hold the mutex,
    // as the handlers need it to answer. A timeout is reported as a failure, but the country is
    // still returned.
    Country Detect(CountryDetector& detector) {
        detector.SetCountry();
        EXPECT_TRUE(testsupport::PumpUntil(world, [&] { return !detector.IsDetecting(); }));
        return detector.country();
    }

    testsupport::LoopbackServer server;
    bool started = false;
    int made = 0;
    std::mutex mutex;
    // Ends in a newline, as a plain-text service may send it. The detector has to strip it before
    // the address goes into the path.
    std::string echo = "203.0.113.5\n";
    int geoStatus = 200;
    std::string geoBody;
    std::vector<std::string> geoPaths;
};

} // namespace

TEST_F(Detection, TheGeolocationAnswerNamesTheCountryAndEveryFailureFallsBackToTheLanguage) {
    ASSERT_TRUE(started);
    // A country that is named but not known gives Other; the language is asked only when no
    // country is named at all. The 503 case names Russia in its body, to show that a failed status
    // makes the body count for nothing.
    struct Case {
        const char* name;
        int status;
        const char* body;
        Country expected;
    };
    const Case cases[] = {
        {"Russia", 200, R"({"ip": "203.0.113.5", "country_name": "Russia", "city": "X"})", Country::Russia},
        {"Germany", 200, R"({"country_name": "Germany"})", Country::Other},
        {"other letter case", 200, R"({"country_name": "russia"})", Country::Other},
        {"not JSON", 200, "<html>", Country::Belarus},
        {"no country", 200, R"({"country": "RU"})", Country::Belarus},
        {"server error", 503, R"({"country_name": "Russia"})", Country::Belarus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("203.0.113.5\n", c.status, c.body);
        CountryDetector& detector = MakeServed();
        EXPECT_EQ(Detect(detector), c.expected);
        // Taken only after the detection and released at the end of the round, before Set locks
        // the same mutex again.
        std::lock_guard<std::mutex> lock(mutex);
        // Exactly one request is expected, with the newline gone from the address.
        EXPECT_EQ(geoPaths, std::vector<std::string>{"/geo/203.0.113.5/json/"});
    }
}

TEST_F(Detection, AnEchoAnswerThatIsNotAnAddressNeverReachesTheGeolocationRequest) {
    ASSERT_TRUE(started);
    for (const char* answer : {"203.0.113.5/../../admin?x=", "evil.example", "", "<html>error</html>"}) {
        SCOPED_TRACE(answer);
        // The geolocation answer would give Russia, so a request that slipped through would show
        // in the result as well as in the recorded paths.
        Set(answer, 200, R"({"country_name": "Russia"})");
        EXPECT_EQ(Detect(MakeServed()), Country::Belarus);
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(geoPaths.empty());
    }
}

TEST_F(Detection, WithoutANetworkTheDeviceLanguageDecides) {
    // Nothing listens on this port, so the connection fails as it would without a network.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort());
    EXPECT_EQ(Detect(Make(nowhere + "/ip", nowhere + "/geo")), Country::Belarus);
    // The language changes between the two detections, so the second result cannot be mistaken for
    // the first.
    engine::Application::SetSystemLanguage(SystemLanguage::Russian);
    EXPECT_EQ(Detect(Make("", "")), Country::Russia);  // no services configured: nothing is sent
}

TEST_F(Detection, NothingStartsItSoItStaysUnknownAndSendsNothing) {
    ASSERT_TRUE(started);
    CountryDetector& detector = MakeServed();
    // Longer than the scanner's wait of ten seconds, so a scan that had been scheduled would have
    // come up by now.
    world.StepSeconds(15.0);
    EXPECT_EQ(detector.country(), Country::Unknown);
    // The scanner repeats itself through a delayed call under this name. No pending call means it
    // was not started.
    EXPECT_FALSE(detector.IsCallPending("InternetModeChangeScanner"));
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(Detection, TheScannerDetectsWhenTheConnectionComesBackAndThenWaitsTenSeconds) {
    // No services configured: each detection is the language's answer, at once.
    CountryDetector& detector = Make("", "");
    auto& network = world.engine().GetSystem<engine::NetworkStatus>();
    // Set before the scanner starts, so that its first look finds the connection present and there
    // is no change to act on.
    network.SetOverride(R::ReachableViaLocalAreaNetwork);
    detector.InternetModeChangeScanner();  // online from the start: only noted
    world.StepSeconds(2.5);
    EXPECT_EQ(detector.country(), Country::Unknown);
    EXPECT_TRUE(detector.IsCallPending("InternetModeChangeScanner"));

    network.SetOverride(R::NotReachable);
    world.StepSeconds(1.0);  // a scan sees the connection gone
    network.SetOverride(R::ReachableViaLocalAreaNetwork);
    world.StepSeconds(1.0);  // the next sees it back
    EXPECT_EQ(detector.country(), Country::Belarus);

    // Lost and back within the ten seconds: the next scan only sees it online.
    engine::Application::SetSystemLanguage(SystemLanguage::Russian);
    network.SetOverride(R::NotReachable);
    world.StepSeconds(1.5);
    network.SetOverride(R::ReachableViaLocalAreaNetwork);
    // The detection happened within the last second before this stretch. With 1.5 s and 7 s added,
    // 8.5 to 9.5 s have passed since, still short of the next scan at ten.
    world.StepSeconds(7.0);
    EXPECT_EQ(detector.country(), Country::Belarus);
    EXPECT_TRUE(detector.IsCallPending("InternetModeChangeScanner"));

    network.SetOverride(R::NotReachable);
    // Brings the time since the detection to at least 10 s, so the delayed scan falls into this
    // offline stretch. The scan after it then sees the connection return and detects again.
    world.StepSeconds(1.5);  // the scan ten seconds on sees it gone
    network.SetOverride(R::ReachableViaLocalAreaNetwork);
    world.StepSeconds(1.0);
    EXPECT_EQ(detector.country(), Country::Russia);
}
