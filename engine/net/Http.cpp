/*
 * Runs web requests over one libcurl multi handle without blocking the frame. HttpClient::Send
 * turns a request into a Transfer in the client's table, and Poll, run in the NetPoll phase,
 * drives curl, builds a response for each ended or timed-out transfer and then calls the
 * callbacks. A transfer counts as finished once its `early` response is set, whether Send refused
 * it, curl ended it or the engine's clock ran out. The Http functions forward to the current
 * engine's client, and Fetch bridges the callback to an awaiting task. Curl keeps raw pointers
 * into each Transfer, so Release must run before one is destroyed.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>

#include "engine/async/CompletionSource.h"
#include "engine/core/SafeCall.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

// A longer redirect chain makes curl end the transfer with an error, which Poll reports as a
// NetworkError.
constexpr long kMaxRedirects = 5;

// The libcurl global set-up must come before other curl calls and is shared by the whole process,
// so a second client must not repeat it.
void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Folds only the ASCII letters A to Z, so the result does not depend on the locale.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Curl hands over header lines with their line ending, so CR and LF are cut from the back as well:
// " text/html\r\n" becomes "text/html".
std::string TrimHeaderValue(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// A header name or value that could smuggle a second header (or end the header block).
bool IsHeaderSafe(std::string_view text, bool isName) {
    // Only a name must be non-empty; an empty value passes.
    if (isName && text.empty()) return false;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
        // A colon would end the name early when Send joins name and value into one line.
        if (isName && (c == ':' || c == ' ' || c == '\t')) return false;
    }
    return true;
}

// Keeps three significant digits and drops trailing zeros for messages: 30.0 gives "30" and
// 0.12345 gives "0.123".
std::string Seconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", seconds);
    return buffer;
}

const char* MethodName(HttpMethod method) { return method == HttpMethod::Post ? "POST" : "GET"; }

} // namespace

// --- requests and responses ---------------------------------------------------------------------

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const UrlFields& fields) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = FormEncode(fields);
    r.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    return r;
}

// Without its own Content-Type, curl would label the POST body as a URL-encoded form.
HttpRequest HttpRequest::PostJson(std::string url, std::string json) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(json);
    r.headers.push_back({"Content-Type", "application/json"});
    return r;
}

// Appends without looking for the same name, so adding a name twice sends two header lines.
HttpRequest& HttpRequest::WithHeader(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
}

// Values are stored as given; Send replaces those that are not finite or not above zero, and
// lowers the connect limit to the total one.
HttpRequest& HttpRequest::WithTimeouts(double connectSeconds, double totalSeconds) {
    connectTimeout = connectSeconds;
    timeout = totalSeconds;
    return *this;
}

HttpRequest& HttpRequest::WithMaxResponseBytes(size_t bytes) {
    maxResponseBytes = bytes;
    return *this;
}

std::string_view HttpOutcomeName(HttpOutcome outcome) {
    switch (outcome) {
    case HttpOutcome::Success: return "success";
    case HttpOutcome::NetworkError: return "network error";
    case HttpOutcome::HttpError: return "HTTP error";
    }
    return "?";
}

// Searches from the back so the last header of a name wins. The view points into this response's
// headers and is valid only while they stay unchanged.
std::string_view HttpResponse::Header(std::string_view name) const {
    for (size_t i = headers.size(); i-- > 0;) {
        if (SameNameIgnoringCase(headers[i].name, name)) return headers[i].value;
    }
    return {};
}

// --- the client -----------------------------------------------------------------------------------

struct HttpClient::Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Tells Release whether the easy handle must first be detached from the multi handle.
    bool inMulti = false;
    // Tells a request made without an owner from one whose owner has died; in both cases `owner`
    // yields nothing.
    bool hasOwner = false;
    Ref<Component> owner;
    // Kept so that OnObjectDestroyed can match the dying object by handle.
    Handle ownerHandle;
    Callback done;
    double startedAt = 0.0;      // unscaled engine time
    std::string received;
    std::vector<HttpHeader> headers;
    // Records why OnBody stopped the transfer, since curl itself reports only a write error.
    bool tooLarge = false;
    bool isFile = false;
    // Complete also stores ordinary results here. Once set, the transfer is finished: Poll makes
    // no second result for it and hands it out in its last step.
    std::optional<HttpResponse> early;  // refused or failed before it started: delivered at the next poll
    bool logged = false;                // the failure was logged as an error already
    // Curl writes into this through a raw pointer, so it must outlive the easy handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Curl calls this once per chunk, so the limit is tested against the running total. With a
    // limit of 100 and 80 bytes held, a chunk of 20 is accepted and one of 30 stops the transfer.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t bytes = size * count;
        if (t->received.size() + bytes > t->request.maxResponseBytes) {
            t->tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        t->received.append(data, bytes);
        return bytes;
    }

    // Curl calls this once per header line. The split is at the first colon, so "X: a:b" gives the
    // name "X" and the value "a:b"; the blank line closing the block has no colon and is passed
    // over. Returning anything but the full byte count would abort the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (line.starts_with("HTTP/")) {
            t->headers.clear();  // a new answer (after a redirect or a 100 Continue)
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            t->headers.push_back({TrimHeaderValue(line.substr(0, colon)), TrimHeaderValue(line.substr(colon + 1))});
        }
        return bytes;
    }
};

HttpClient::HttpClient() : _alive(std::make_shared<HttpClient*>(this)) {
    EnsureCurlInitialised();
    _multi = curl_multi_init();
    if (!_multi) Log::Error("Cannot start the web client: curl_multi_init failed");
}

HttpClient::~HttpClient() {
    // Expires the token first: destroying callbacks below may destroy objects that hold it, and
    // they must no longer reach this client.
    _alive.reset();
    // Easy handles have to leave the multi handle before that is cleaned up.
    for (auto& [id, transfer] : _transfers) Release(*transfer);
    _transfers.clear();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpClient& HttpClient::Current() { return Engine::Current().GetSystem<HttpClient>(); }

HttpRequestId HttpClient::Send(HttpRequest request, Component* owner, Callback done) {
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    // Ids only rise, and the table is ordered by id, which is what lets Poll deliver in request
    // order.
    t.id = _nextId++;
    t.request = std::move(request);
    t.done = std::move(done);
    t.startedAt = engine().time().unscaledTime;
    if (owner) {
        t.hasOwner = true;
        t.owner = Ref<Component>(owner);
        t.ownerHandle = owner->GetHandle();
    }
    // The finite test also catches NaN, which would pass the comparison with zero and then never
    // time out.
    if (!std::isfinite(t.request.connectTimeout) || t.request.connectTimeout <= 0.0) {
        t.request.connectTimeout = HttpRequest::kDefaultConnectTimeout;
    }
    if (!std::isfinite(t.request.timeout) || t.request.timeout <= 0.0) t.request.timeout = HttpRequest::kDefaultTimeout;
    // Connecting is part of the whole exchange: a connect limit of 10 with a total of 5 becomes 5.
    t.request.connectTimeout = std::min(t.request.connectTimeout, t.request.timeout);

    // Failures are stored rather than delivered, so the callback never runs inside Send; the next
    // Poll hands them out.
    auto fail = [&](std::string reason) {
        HttpResponse r;
        r.outcome = HttpOutcome::NetworkError;
        r.url = t.request.url;
        r.error = std::move(reason);
        t.early = std::move(r);
    };

    UrlVerdict verdict = CheckRequestUrl(t.request.url);
    const char* method = MethodName(t.request.method);
    if (!verdict.allowed) {
        Log::Error(std::string(method) + " refused: " + verdict.error);
        fail(verdict.error);
        t.logged = true;
    } else if (!_multi || !(t.easy = curl_easy_init())) {
        fail("The web client could not start a request");
    } else {
        for (const HttpHeader& h : t.request.headers) {
            if (!IsHeaderSafe(h.name, true) || !IsHeaderSafe(h.value, false)) {
                Log::Error(std::string(method) + " refused: a header name or value holds a line break or is empty (" +
                           t.request.url + ")");
                fail("Refused a request with an unsafe header");
                t.logged = true;
                // The easy handle and any header list built so far stay with the transfer until
                // Release frees them.
                break;
            }
            std::string line = h.name + ": " + h.value;
            // Curl copies the line into the list, so the local string may go.
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
    }

    if (!t.early) {
        CURL* e = t.easy;
        t.isFile = verdict.scheme == "file";
        // The URL passed on is the normalised one from the verdict, so curl fetches what the check
        // approved.
        curl_easy_setopt(e, CURLOPT_URL, verdict.normalized.c_str());
        // Only the scheme that was checked, so curl cannot be talked into another one; redirects
        // may only go to https.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, verdict.scheme.c_str());
        // This holds for loopback requests too: a plain http answer that redirects to plain http
        // ends as a network error.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.isFile ? 0L : 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 makes curl require that the certificate's name matches the host.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps curl from using signals for its time-outs, which does not suit a process with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // The engine measures both time-outs on unscaled time; curl's own wall-clock ones are
        // the backstop for a frame loop that stalls.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(t.request.connectTimeout * 1000.0)));
        // Rounds up so a tiny limit does not become 0, which means no limit to curl: 0.0004 s
        // gives 1 ms.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(t.request.timeout * 1000.0)));
        // Stops early when the server announces a size above the limit; OnBody covers answers
        // whose size is not known beforehand or grows when decompressed.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxResponseBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        // The pointer stays good after Send because the Transfer lives on the heap; moving its
        // unique_ptr into the table does not move the object.
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        if (verdict.loopback) curl_easy_setopt(e, CURLOPT_PROXY, "");  // this machine: never through a proxy
        // Curl does not copy the list, so it is freed only in Release, after the handle.
        if (t.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        if (t.request.method == HttpMethod::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The explicit size lets a body contain zero bytes; otherwise curl would measure it up
            // to the first one.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
            // Curl keeps this pointer without copying, so the request body must not change until
            // the transfer is released.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.c_str());
        }
        if (curl_multi_add_handle(static_cast<CURLM*>(_multi), e) != CURLM_OK) {
            fail("The web client could not queue a request");
        } else {
            t.inMulti = true;
        }
    }

    HttpRequestId id = t.id;
    // Refused requests enter the table too, so they count as pending until Poll delivers them.
    _transfers.emplace(id, std::move(transfer));
    return id;
}

// The entry leaves the table before the transfer is destroyed, so destructors of objects captured
// by the callback find the table consistent. A request Poll has already taken out is no longer
// found and gives false.
bool HttpClient::Cancel(HttpRequestId id) {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) return false;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    _transfers.erase(it);
    Release(*transfer);
    return true;
}

bool HttpClient::IsPending(HttpRequestId id) const { return _transfers.count(id) != 0; }

// Detaches the handle before cleaning it up, as libcurl requires, and frees the header list last
// because the handle refers to it. Cleared pointers make a second call do nothing. The callback
// and the stored response are left alone, so Poll can release first and deliver afterwards.
void HttpClient::Release(Transfer& t) noexcept {
    if (t.easy) {
        if (t.inMulti && _multi) curl_multi_remove_handle(static_cast<CURLM*>(_multi), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    t.inMulti = false;
    if (t.headerList) {
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }
}

void HttpClient::RunPhase(FramePhase phase) {
    if (phase == FramePhase::NetPoll && !_transfers.empty()) Poll();
}

void HttpClient::OnObjectDestroyed(Object& object) {
    Handle dead = object.GetHandle();
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        if (it->second->hasOwner && it->second->ownerHandle == dead) {
            Release(*it->second);
            it = _transfers.erase(it);
        } else {
            ++it;
        }
    }
}

// Only records the result; the transfer stays in the table until the last step of Poll. The URL is
// the one asked for, not the one a redirect led to.
void HttpClient::Complete(Transfer& t, HttpResponse response) {
    response.url = t.request.url;
    t.early = std::move(response);
}

void HttpClient::Poll() {
    auto* multi = static_cast<CURLM*>(_multi);
    if (multi) {
        int running = 0;
        // Does whatever work is ready and returns without waiting.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            // Gets back the Transfer pointer that Send attached to the easy handle.
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t || t->early) continue;
            CURLcode code = message->data.result;
            HttpResponse r;
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            // Files have no HTTP status, so a successful read is given 200 to pass the 2xx test
            // below.
            if (code == CURLE_OK && t->isFile) status = 200;
            r.statusCode = status;
            r.headers = std::move(t->headers);
            const std::string what = std::string(MethodName(t->request.method)) + " " + t->request.url;
            // Tested before the general error case, which would otherwise report curl's write
            // error instead of the size limit.
            if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                r.outcome = HttpOutcome::NetworkError;
                r.error = what + ": the answer is larger than the limit of " +
                          std::to_string(t->request.maxResponseBytes) + " bytes";
            } else if (code != CURLE_OK) {
                r.outcome = HttpOutcome::NetworkError;
                // The buffer holds curl's detailed message when there is one; the generic text for
                // the code is the fallback.
                std::string detail = t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(code);
                if (code == CURLE_OPERATION_TIMEDOUT) detail = "timed out (" + detail + ")";
                r.error = what + ": " + detail;
            } else if (status >= 200 && status < 300) {
                r.outcome = HttpOutcome::Success;
                r.body = std::move(t->received);
            } else {
                // The body is kept here, so callers can read the server's error page; an
                // unfollowed status such as 304 also lands here.
                r.outcome = HttpOutcome::HttpError;
                r.error = what + ": the server answered " + std::to_string(status);
                r.body = std::move(t->received);
            }
            Complete(*t, std::move(r));
        }
    }

    // The time-outs, on unscaled engine time.
    const double now = engine().time().unscaledTime;
    for (auto& [id, transfer] : _transfers) {
        Transfer& t = *transfer;
        if (t.early || !t.easy) continue;
        double elapsed = now - t.startedAt;
        bool timedOut = elapsed >= t.request.timeout - kTimeEpsilon;
        bool connectTimedOut = false;
        // Curl's connect time stays 0 until a connection is made. With limits of 10 and 30, a
        // request at 12 s fails if that time is still 0, and otherwise may run on to 30 s.
        if (!timedOut && !t.isFile && elapsed >= t.request.connectTimeout - kTimeEpsilon) {
            curl_off_t connectedAfter = 0;
            curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connectedAfter);
            connectTimedOut = connectedAfter <= 0;
        }
        if (timedOut || connectTimedOut) {
            HttpResponse r;
            r.outcome = HttpOutcome::NetworkError;
            r.error = std::string(MethodName(t.request.method)) + " " + t.request.url + ": timed out (" +
                      (connectTimedOut ? "no connection within " + Seconds(t.request.connectTimeout)
                                       : "no complete answer within " + Seconds(t.request.timeout)) +
                      " s)";
            Complete(t, std::move(r));
        }
    }

    // Hand out the finished ones in request order. They leave the table first, so a callback
    // may send or cancel freely.
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        if (it->second->early) {
            // Frees the curl side before any callback runs; the response is already held by the
            // transfer.
            Release(*it->second);
            finished.push_back(std::move(it->second));
            it = _transfers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : finished) {
        // A callback earlier in this list may have destroyed this owner, and OnObjectDestroyed no
        // longer finds the transfer in the table.
        if (t->hasOwner && !t->owner) continue;
        // Calling an empty std::function would throw.
        if (!t->done) continue;
        // Skips failures that Send has logged already; HTTP errors are left to the callback to
        // report.
        if (!t->logged && t->early->outcome == HttpOutcome::NetworkError) {
            Log::Warning("Web request failed: " + t->early->error);
        }
        Component* owner = t->hasOwner ? t->owner.Get() : nullptr;
        SafeCall(owner, "web request callback", [&] { t->done(*t->early); });
    }
}

// --- static access --------------------------------------------------------------------------------

HttpRequestId Http::Send(HttpRequest request, Component* owner, HttpClient::Callback done) {
    return HttpClient::Current().Send(std::move(request), owner, std::move(done));
}

HttpRequestId Http::GetText(std::string url, Component* owner, HttpClient::Callback done) {
    return Send(HttpRequest::Get(std::move(url)), owner, std::move(done));
}

// Does not go through HttpClient::Current(): with no engine or no client there is nothing to
// cancel, and the result is false.
bool Http::Cancel(HttpRequestId id) {
    Engine* engine = Engine::CurrentOrNull();
    HttpClient* client = engine ? engine->FindSystem<HttpClient>() : nullptr;
    return client && client->Cancel(id);
}

namespace {

// Cancels the request when the awaiting task's frame goes away before the answer came (its
// owner was destroyed); harmless once the request has finished or the client is gone.
class CancelOnExit {
public:
    CancelOnExit(std::weak_ptr<HttpClient*> client, HttpRequestId id) : _client(std::move(client)), _id(id) {}
    // A copy's destructor would cancel the request while the original is still waiting for it.
    CancelOnExit(const CancelOnExit&) = delete;
    CancelOnExit& operator=(const CancelOnExit&) = delete;
    ~CancelOnExit() {
        // The lock fails once the client's destructor has dropped the token, so the pointer is not
        // followed after that.
        if (auto alive = _client.lock()) (*alive)->Cancel(_id);
    }

private:
    std::weak_ptr<HttpClient*> _client;
    HttpRequestId _id;
};

} // namespace

Task<HttpResponse> Http::Fetch(HttpRequest request) {
    HttpClient& client = HttpClient::Current();
    CompletionSource<HttpResponse> answered;
    HttpClient::Callback deliver = [answered](const HttpResponse& response) mutable { answered.SetResult(response); };
    // Sent without an owner, so it is this guard, living in the coroutine frame, that ends the
    // request when the frame is destroyed. After a normal answer the id has left the table and the
    // cancel finds nothing.
    CancelOnExit guard(client.aliveToken(), client.Send(std::move(request), nullptr, std::move(deliver)));
    auto response = co_await answered.Wait();
    co_return response;
}

Task<HttpResponse> Http::Get(std::string url) { return Fetch(HttpRequest::Get(std::move(url))); }

// Not a coroutine itself: the form is encoded during this call, so the request holds its own body
// and does not refer to `fields`.
Task<HttpResponse> Http::PostForm(std::string url, UrlFields fields) {
    return Fetch(HttpRequest::PostForm(std::move(url), fields));
}

Task<HttpResponse> Http::PostJson(std::string url, std::string json) {
    return Fetch(HttpRequest::PostJson(std::move(url), std::move(json)));
}

} // namespace engine
