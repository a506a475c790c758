#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/saves/INetworkManager.h"
#include "engine/async/CompletionSource.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// The platforms of the server address list. The game reads the Android entry wherever it runs.
enum class Platform { Android = 0, iOS = 1, WebGL_SocialPortal = 2, WebGL_GamesPortal = 3 };

// One entry of the address list.
struct PlatformServerURL {
    game::Platform Platform = game::Platform::Android;
    std::string url;      // production: the one the game uses
    std::string devUrl;   // development: kept for the people who run the server, read by nothing

    void Reflect(engine::Fields& f) {
        f("Platform", Platform);
        f("url", url);
        f("devUrl", devUrl);
    }
};

// The server's base addresses, set in the scene.
struct ServerUrls {
    std::vector<PlatformServerURL> urls;

    // The production address of the first Android entry; "" when there is none.
    std::string GetActualServerUrl() const;
    std::string ActualServerUrl() const { return GetActualServerUrl(); }

    void Reflect(engine::Fields& f) { f("urls", urls); }
};

// The game's client of its own web server (the component on "NetworkManager"): profile save,
// fetch and reset, and one analytics event per request. Profile saves are at least half a second
// apart: a burst collapses into its newest snapshot, sent 0.7 s after the last save of the burst
// (or at once by the next save that is clear of the interval, which is newer still).
// The server's answers are outside input: anything but the expected status, or a profile that is
// not a JSON object or is another player's, is a failure with a logged reason.
class NetworkManager : public engine::Component, public INetworkManager {
public:
    static constexpr double SEND_SAVED_DATA_TO_SERVER_MIN_INTERVAL = 0.5;
    static constexpr double kAutoSaveDelaySeconds = 0.7;
    static constexpr double kRequestTimeoutSeconds = 10.0;
    // The status of a request that got no answer (no connection, time-out, no server address).
    static constexpr int kNoAnswerStatus = 522;

    // INetworkManager
    // False when held back by the interval (the snapshot goes out later) or on any status but
    // 200 and 201.
    engine::Task<bool> SavePlayer(std::string playerId, ServerPlayer player) override;
    engine::Task<NetworkPlayerResult> GetPlayer(std::string playerId) override;
    engine::Task<NetworkPlayerResult> ResetPlayer(std::string playerId) override;
    // Never held back nor retried.
    engine::Task<bool> SaveAnalyticsEvent(AnalyticsEvent event) override;

    // addresses
    std::string GetActualServerUrl() const { return serverUrls.GetActualServerUrl(); }
    std::string GetApiPath() const { return GetActualServerUrl(); }
    void SetServerUrls(ServerUrls urls) { serverUrls = std::move(urls); }

    // held-back profile saves, newest first
    const std::vector<ServerPlayer>& HeldBackSaves() const noexcept { return saveDataStack; }

    // engine
    void Reflect(engine::Fields& f) override { f("serverUrls", serverUrls); }
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    enum class Method { Get, Post };
    struct HttpAnswer {
        int status = kNoAnswerStatus;
        std::optional<std::string> text;   // none without an answer
    };

    // The one transport routine: the request goes out now, the source completes with the answer.
    engine::CompletionSource<HttpAnswer> SendHttpRequest(std::string url, std::optional<std::string> body,
                                                         Method method);
    void AutoSaveAfterMinInterval();
    // The query value of a player id: ids come from saved files and are escaped.
    std::string PlayerUrl(std::string_view path, std::string_view playerId) const;
    // Logs a problem of the configured address once per address, so it does not flood the log.
    void ReportOnce(const std::string& problem, bool error, const std::string& address);

    static engine::Task<bool> Immediately(bool value);
    static engine::Task<bool> StatusIsSaved(engine::CompletionSource<HttpAnswer> answer);
    // A fetched profile must be a JSON object, and of the player asked for when it names one.
    static engine::Task<NetworkPlayerResult> ReadPlayer(engine::CompletionSource<HttpAnswer> answer, std::string playerId);
    static engine::Task<NetworkPlayerResult> ReadReset(engine::CompletionSource<HttpAnswer> answer);

    ServerUrls serverUrls;
    double lastSaveTime = 0.0;
    std::vector<ServerPlayer> saveDataStack;   // index 0 is the newest
    std::optional<double> _autoSaveDue;        // the one pending delayed save, on unscaled time
    std::map<uint64_t, engine::CompletionSource<HttpAnswer>> _inFlight;
    std::set<std::string> _reported;   // addresses whose problem was logged
};

} // namespace game

template <> struct engine::EnumNames<game::Platform> {
    static constexpr engine::EnumEntry<game::Platform> entries[] = {
        {game::Platform::Android, "Android"},
        {game::Platform::iOS, "iOS"},
        {game::Platform::WebGL_SocialPortal, "WebGL_SocialPortal"},
        {game::Platform::WebGL_GamesPortal, "WebGL_GamesPortal"},
    };
};
