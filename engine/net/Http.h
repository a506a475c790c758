#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/net/Url.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;

struct HttpHeader {
    std::string name;
    std::string value;
};

enum class HttpMethod : uint8_t { Get, Post };

// One request: what to fetch, how long to wait for it and how much of it to accept.
struct HttpRequest {
    static constexpr double kDefaultConnectTimeout = 10.0;
    static constexpr double kDefaultTimeout = 30.0;
    static constexpr size_t kDefaultMaxResponseBytes = 16u << 20;

    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    // Seconds of unscaled game time: a paused or slowed game does not stretch them. Values of
    // zero or below fall back to the defaults, so no request can wait forever.
    double connectTimeout = kDefaultConnectTimeout;
    double timeout = kDefaultTimeout;  // the whole exchange, connecting included
    size_t maxResponseBytes = kDefaultMaxResponseBytes;

    // making one
    static HttpRequest Get(std::string url);
    // A URL-encoded form; names and values are percent-encoded.
    static HttpRequest PostForm(std::string url, const UrlFields& fields);
    static HttpRequest PostJson(std::string url, std::string json);

    // adjusting one
    HttpRequest& WithHeader(std::string name, std::string value);
    HttpRequest& WithTimeouts(double connectSeconds, double totalSeconds);
    HttpRequest& WithMaxResponseBytes(size_t bytes);
};

enum class HttpOutcome : uint8_t {
    Success,       // a 2xx answer
    NetworkError,  // no answer: refused URL, no connection, time-out, too large, unreadable file
    HttpError,     // the server answered with another status
};
std::string_view HttpOutcomeName(HttpOutcome outcome);

// What came back. Failures are values, never exceptions.
struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::NetworkError;
    long statusCode = 0;   // 0 when nothing answered; 200 for a file that was read
    std::string error;     // empty on success
    std::string body;      // the bytes as received (a network error keeps none)
    std::vector<HttpHeader> headers;  // of the final answer
    std::string url;       // what was asked for

    bool ok() const noexcept { return outcome == HttpOutcome::Success; }
    explicit operator bool() const noexcept { return ok(); }
    const std::string& text() const noexcept { return body; }
    std::span<const uint8_t> bytes() const noexcept {
        return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
    }
    // The last header of that name (names compare without case); empty when there is none.
    std::string_view Header(std::string_view name) const;
};

using HttpRequestId = uint64_t;

// The web client of one engine: libcurl's multi interface, polled once a frame in
// FramePhase::NetPoll, so no request ever blocks the frame or runs a callback off the main
// thread. Each request is checked against the URL policy (https and file:// always, plain http
// only to loopback), keeps certificate checks on, and ends with exactly one result unless it is
// cancelled or its owner dies first.
class HttpClient final : public EngineSystem {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient() override;

    // The client of the current engine.
    static HttpClient& Current();

    // requests
    // Starts `request`; `done` runs in a later NetPoll phase (never inside this call). With an
    // owner, the request ends silently when the owner is destroyed.
    HttpRequestId Send(HttpRequest request, Component* owner, Callback done);
    // Ends a pending request without calling its callback; false when it was not pending.
    bool Cancel(HttpRequestId id);
    bool IsPending(HttpRequestId id) const;
    size_t pendingCount() const noexcept { return _transfers.size(); }

    // A token that expires with this client (awaiters hold it weakly).
    std::weak_ptr<HttpClient*> aliveToken() { return _alive; }

    // EngineSystem
    void RunPhase(FramePhase phase) override;
    void OnObjectDestroyed(Object& object) override;

private:
    struct Transfer;

    void Poll();
    void Complete(Transfer& transfer, HttpResponse response);
    void Release(Transfer& transfer) noexcept;

    void* _multi = nullptr;  // CURLM*
    std::map<HttpRequestId, std::unique_ptr<Transfer>> _transfers;
    HttpRequestId _nextId = 1;
    std::shared_ptr<HttpClient*> _alive;
};

// Static access for game code: the callback form and the awaitable form of the same requests.
class Http {
public:
    // callbacks (see HttpClient::Send)
    static HttpRequestId Send(HttpRequest request, Component* owner, HttpClient::Callback done);
    static HttpRequestId GetText(std::string url, Component* owner, HttpClient::Callback done);
    static bool Cancel(HttpRequestId id);

    // awaitables: `auto response = co_await Http::Fetch(HttpRequest::Get(url));` The request is
    // cancelled when the awaiting task is stopped (its owner destroyed).
    static Task<HttpResponse> Fetch(HttpRequest request);
    static Task<HttpResponse> Get(std::string url);
    static Task<HttpResponse> PostForm(std::string url, UrlFields fields);
    static Task<HttpResponse> PostJson(std::string url, std::string json);
};

} // namespace engine
