#include "data/server/NetworkManager.h"

#include <algorithm>

#include "data/saves/SaveJson.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"
#include "engine/net/Url.h"
#include "engine/platform/Log.h"

namespace game {

std::string ServerUrls::GetActualServerUrl() const {
    for (const PlatformServerURL& entry : urls) {
        if (entry.Platform == game::Platform::Android) return entry.url;
    }
    return "";
}

// --- requests -----------------------------------------------------------------------------------

std::string NetworkManager::PlayerUrl(std::string_view path, std::string_view playerId) const {
    return GetActualServerUrl() + std::string(path) + engine::PercentEncode(playerId);
}

engine::Task<bool> NetworkManager::SavePlayer(std::string playerId, ServerPlayer player) {
    // Unscaled time, like the delayed save: a paused game still sends what it saved.
    const double now = engine::Time::unscaledTime();
    if (now - lastSaveTime < SEND_SAVED_DATA_TO_SERVER_MIN_INTERVAL) {
        saveDataStack.insert(saveDataStack.begin(), std::move(player));
        _autoSaveDue = now + kAutoSaveDelaySeconds;   // every held-back save pushes it back
        return Immediately(false);
    }
    // The caller's snapshot is the newest of all: it goes out, and the held-back ones it
    // supersedes are dropped (sending an older held one instead would leave the server behind).
    ServerPlayer snapshot = std::move(player);
    saveDataStack.clear();
    _autoSaveDue.reset();
    lastSaveTime = now;
    std::string body = WriteRecordJson(snapshot, JsonForm::Network);
    return StatusIsSaved(SendHttpRequest(PlayerUrl("/users/save_player/?uuid=", playerId), std::move(body), Method::Post));
}

engine::Task<NetworkPlayerResult> NetworkManager::GetPlayer(std::string playerId) {
    return ReadPlayer(SendHttpRequest(PlayerUrl("/users/get_player/?uuid=", playerId), std::nullopt, Method::Get),
                      playerId);
}

engine::Task<NetworkPlayerResult> NetworkManager::ResetPlayer(std::string playerId) {
    return ReadReset(SendHttpRequest(PlayerUrl("/users/reset_player/?uuid=", playerId), std::nullopt, Method::Get));
}

engine::Task<bool> NetworkManager::SaveAnalyticsEvent(AnalyticsEvent event) {
    AnalyticsRequest request;
    request.Events.push_back(std::move(event));
    std::string body = WriteRecordJson(request, JsonForm::Network);
    return StatusIsSaved(SendHttpRequest(GetActualServerUrl() + "/stats/add_stat_record/", std::move(body), Method::Post));
}

// --- answers ------------------------------------------------------------------------------------

engine::Task<bool> NetworkManager::Immediately(bool value) { co_return value; }

engine::Task<bool> NetworkManager::StatusIsSaved(engine::CompletionSource<HttpAnswer> answer) {
    HttpAnswer got = co_await answer.Wait();
    co_return got.status == 200 || got.status == 201;
}

engine::Task<NetworkPlayerResult> NetworkManager::ReadPlayer(engine::CompletionSource<HttpAnswer> answer,
                                                             std::string playerId) {
    HttpAnswer got = co_await answer.Wait();
    NetworkPlayerResult result;
    if (got.status != 200 || !got.text) co_return result;
    RecordReadResult<ServerPlayer> read = ReadRecordJson<ServerPlayer>(*got.text, JsonForm::Network);
    if (!read.success) {
        // A server that answers garbage gives no profile, rather than one of defaults.
        engine::Log::Error("NetworkManager: the server's profile cannot be read: " + read.error);
        co_return result;
    }
    if (!read.record.PlayerId.empty() && read.record.PlayerId != playerId) {
        engine::Log::Error("NetworkManager: the server answered the profile of another player");
        co_return result;
    }
    result.success = true;
    result.record = std::move(read.record);
    co_return result;
}

engine::Task<NetworkPlayerResult> NetworkManager::ReadReset(engine::CompletionSource<HttpAnswer> answer) {
    HttpAnswer got = co_await answer.Wait();
    NetworkPlayerResult result;
    result.success = got.status == 200;
    co_return result;
}

// --- transport ----------------------------------------------------------------------------------

void NetworkManager::ReportOnce(const std::string& problem, bool error, const std::string& address) {
    if (!_reported.insert(address).second) return;
    // No address is how the game ships: worth a line, not a warning.
    if (error) engine::Log::Error(problem);
    else engine::Log::Info(problem);
}

engine::CompletionSource<NetworkManager::HttpAnswer> NetworkManager::SendHttpRequest(
    std::string url, std::optional<std::string> body, Method method) {
    engine::CompletionSource<HttpAnswer> answer;
    if (GetActualServerUrl().empty()) {
        // The shipped game has no server: requests fail as if it did not answer, and nothing is sent.
        ReportOnce("NetworkManager: no Android server address is set; the game's server is not used", false, "");
        answer.SetResult(HttpAnswer{});
        return answer;
    }
    engine::UrlVerdict verdict = engine::CheckRequestUrl(url);
    if (!verdict.allowed || verdict.scheme == "file") {
        ReportOnce("NetworkManager: the server address '" + GetActualServerUrl() + "' is refused: " +
                       (verdict.allowed ? std::string("not a web address") : verdict.error),
                   true, GetActualServerUrl());
        answer.SetResult(HttpAnswer{});
        return answer;
    }

    engine::HttpRequest request = method == Method::Post ? engine::HttpRequest::PostJson(url, body.value_or(""))
                                                         : engine::HttpRequest::Get(url);
    if (method == Method::Get) request.WithHeader("Content-Type", "application/json");
    request.WithHeader("Accept", "application/json")
        .WithHeader("Connection", "close")        // no keep-alive
        .WithHeader("Cache-Control", "no-cache")  // caching off
        .WithTimeouts(kRequestTimeoutSeconds, kRequestTimeoutSeconds);

    // The id is known only after Send returns; the callback never runs inside Send.
    auto id = std::make_shared<engine::HttpRequestId>(0);
    engine::HttpRequestId sent = engine::Http::Send(std::move(request), this, [this, id](const engine::HttpResponse& r) {
        auto it = _inFlight.find(*id);
        if (it == _inFlight.end()) return;
        engine::CompletionSource<HttpAnswer> source = it->second;
        _inFlight.erase(it);
        HttpAnswer got;
        if (r.outcome != engine::HttpOutcome::NetworkError && r.statusCode > 0) {
            got.status = static_cast<int>(r.statusCode);
            got.text = r.body;
        }   // without an answer the web client has logged why
#ifndef NDEBUG
        engine::Log::Info("NetworkManager: " + std::to_string(got.status) + " : " + r.error + " : " +
                          (got.text ? got.text->substr(0, 200) : std::string()));
#endif
        source.SetResult(std::move(got));
    });
    *id = sent;
    _inFlight.emplace(sent, answer);
    return answer;
}

// --- the delayed save -----------------------------------------------------------------------------

void NetworkManager::OnUpdate() {
    if (_autoSaveDue && *_autoSaveDue <= engine::Time::unscaledTime() + engine::kTimeEpsilon) {
        _autoSaveDue.reset();
        AutoSaveAfterMinInterval();
    }
}

void NetworkManager::AutoSaveAfterMinInterval() {
    if (saveDataStack.empty()) return;
    ServerPlayer newest = saveDataStack.front();
    std::string playerId = newest.PlayerId;
    // The answer is not used; held back once more, the snapshot goes to the front again.
    (void)SavePlayer(std::move(playerId), std::move(newest));
}

void NetworkManager::OnDestroyed() {
    // Whoever still waits hears "no answer" instead of waiting for ever.
    auto inFlight = std::move(_inFlight);
    _inFlight.clear();
    for (auto& [id, source] : inFlight) {
        engine::Http::Cancel(id);
        source.SetResult(HttpAnswer{});
    }
}

} // namespace game
