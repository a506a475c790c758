/*
 * Answers loads of bundles by path in steps driven by HTTP callbacks: manifest first, then memory,
 * the disk cache or an archive download. A load in flight sits in _operations under its path; each
 * callback looks it up there again, and Finish removes it and answers its waiters. A refused path
 * needs no request, so its answer waits in _deferred until RunPhase delivers it. Bundles that
 * passed verification stay in _loaded by path and version, and later loads of that version reuse
 * them.
 */
#include "engine/bundles/AssetBundles.h"

#include "engine/async/CompletionSource.h"
#include "engine/core/SafeCall.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Component.h"
#include "engine/text/Ascii.h"

namespace engine {
namespace {

// A bundle can be large: it gets longer than a small request to arrive, never forever.
constexpr double kArchiveConnectTimeout = 10.0;
constexpr double kArchiveTimeout = 180.0;
// The manifest request pairs this with kArchiveConnectTimeout, so both requests share one connect
// limit.
constexpr double kManifestTimeout = 20.0;

std::string Quoted(std::string_view path) { return "'" + std::string(path) + "'"; }

// Forgets the caller when the awaiting task goes away before the answer came.
class ForgetOnExit {
public:
    ForgetOnExit(std::weak_ptr<AssetBundles*> loader, uint64_t id) : _loader(std::move(loader)), _id(id) {}
    ForgetOnExit(const ForgetOnExit&) = delete;
    ForgetOnExit& operator=(const ForgetOnExit&) = delete;
    ~ForgetOnExit() {
        // The lock fails once the loader has dropped its token, so a guard that outlives the
        // loader does nothing. After a normal answer the id is no longer in any list and the
        // cancel finds nothing to erase.
        if (auto alive = _loader.lock()) (*alive)->CancelLoad(_id);
    }

private:
    std::weak_ptr<AssetBundles*> _loader;
    uint64_t _id;
};

} // namespace

// The token holds a pointer to this loader; others keep it weakly and can tell from a failed lock
// that the loader is gone.
AssetBundles::AssetBundles() : _alive(std::make_shared<AssetBundles*>(this)) {}

AssetBundles::~AssetBundles() {
    // The token goes first, so a guard destroyed during the teardown below no longer calls into
    // this loader.
    _alive.reset();
    // The web client may outlive this loader: its callbacks must not reach a dead one.
    if (auto client = _http.lock()) {
        for (auto& [path, op] : _operations) {
            // The callbacks capture `this`, so requests still open must be cancelled here. A
            // request of 0 means that none is open.
            if (op.request) (*client)->Cancel(op.request);
        }
    }
}

AssetBundles& AssetBundles::Current() { return Engine::Current().GetSystem<AssetBundles>(); }

// --- addresses ------------------------------------------------------------------------------------

std::string AssetBundles::baseUrl() const {
    // The first base that is not empty wins: the explicit one, then the setting, then the install
    // folder. Trailing slashes are cut because BundleUrl adds its own; a lone "/" is kept.
    std::string base = _baseUrl;
    if (base.empty()) base = engine().GetSystem<PrefsStore>().GetString(kBaseUrlSetting, "");
    if (base.empty()) {
        std::string assets = engine().GetSystem<ApplicationState>().assetsPath();
        base = FileUrl(JoinPath(assets.empty() ? std::string("assets") : assets, "bundles"));
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

std::string AssetBundles::BundleUrl(std::string_view path) const {
    return baseUrl() + "/brambleholt/ServerData/" + Application::platform() + "/" + Application::version() + "/" +
           std::string(path);
}

BundleCache AssetBundles::cache() const {
    // The cache object is built anew on each call, so the folder is asked for each time and not
    // remembered here.
    return BundleCache(JoinPath(engine().GetSystem<ApplicationState>().folders().cache, "bundles"));
}

// --- loading ----------------------------------------------------------------------------------------

uint64_t AssetBundles::Load(std::string path, Component* owner, Callback done, std::string knownVersion) {
    Waiter w;
    w.id = _nextWaiter++;
    w.done = std::move(done);
    if (owner) {
        // Kept apart from the Ref, because a Ref that has become null would otherwise look like a
        // load that never had an owner.
        w.hasOwner = true;
        w.owner = Ref<Component>(owner);
        // OnObjectDestroyed compares this handle, so it does not depend on the Ref still
        // resolving.
        w.ownerHandle = owner->GetHandle();
    }
    // Read now, because the waiter is moved away on each of the paths below.
    const uint64_t id = w.id;
    if (!IsSafeBundlePath(path)) {
        Log::Error("Refused to load a bundle whose path is not plain relative segments: " + Quoted(path));
        // Failing through _deferred lets the caller receive its id before `done` runs, as with a
        // load that goes to the network.
        _deferred.emplace_back(std::move(w), BundleLoadResult::Fail("Not a bundle path: " + Quoted(path)));
        return id;
    }
    if (auto it = _operations.find(path); it != _operations.end()) {
        it->second.waiters.push_back(std::move(w));
        // The first remembered version that is not empty counts. If the first caller gives none,
        // the second gives A and the third gives B, the operation keeps A.
        if (it->second.knownVersion.empty()) it->second.knownVersion = std::move(knownVersion);
        return id;
    }
    Operation op;
    op.path = path;
    op.knownVersion = std::move(knownVersion);
    op.waiters.push_back(std::move(w));
    HttpClient& client = engine().GetSystem<HttpClient>();
    // Kept for the destructor, which has to reach the client without assuming that it still
    // exists.
    _http = client.aliveToken();
    HttpRequest request = HttpRequest::Get(ManifestUrl(path))
                              .WithMaxResponseBytes(BundleLimits::kMaxManifestBytes)
                              .WithTimeouts(kArchiveConnectTimeout, kManifestTimeout);
    // The operation enters the map after Send returns, so this relies on the callback coming
    // later: a callback run inside Send would find no operation and be ignored.
    op.request = client.Send(std::move(request), nullptr,
                             [this, path](const HttpResponse& response) { OnManifest(path, response); });
    _operations.emplace(path, std::move(op));
    return id;
}

Task<BundleLoadResult> AssetBundles::LoadAsync(std::string path, std::string knownVersion) {
    AssetBundles& loader = Current();
    CompletionSource<BundleLoadResult> answered;
    Callback deliver = [answered](const BundleLoadResult& result) mutable { answered.SetResult(result); };
    // The load has no owner; the guard takes that role. If the task's frame is destroyed while it
    // waits, the guard's destructor withdraws the waiter.
    ForgetOnExit guard(loader.aliveToken(), loader.Load(std::move(path), nullptr, std::move(deliver), std::move(knownVersion)));
    auto result = co_await answered.Wait();
    co_return result;
}

void AssetBundles::CancelLoad(uint64_t loadId) {
    // An operation left without waiters still runs to its end, so its bundle reaches memory and
    // the cache for a later load. Ids come from one counter, so one id can be searched for in both
    // lists.
    for (auto& [path, op] : _operations) {
        std::erase_if(op.waiters, [loadId](const Waiter& w) { return w.id == loadId; });
    }
    std::erase_if(_deferred, [loadId](const auto& d) { return d.first.id == loadId; });
}

std::shared_ptr<const AssetBundle> AssetBundles::Loaded(std::string_view path, std::string_view version) const {
    // Lowering the version lets both spellings of a hash reach the same key.
    auto it = _loaded.find({std::string(path), AsciiLower(version)});
    return it == _loaded.end() ? nullptr : it->second;
}

bool AssetBundles::IsLoading(std::string_view path) const { return _operations.find(path) != _operations.end(); }

void AssetBundles::OnManifest(const std::string& path, const HttpResponse& response) {
    auto it = _operations.find(path);
    if (it == _operations.end()) return;
    // The request is over, so the destructor must not cancel it.
    it->second.request = 0;
    if (!response.ok()) {
        LoadOffline(path, "its manifest could not be fetched (" + response.error + ")");
        return;
    }
    std::string why;
    std::optional<BundleManifest> manifest = BundleManifest::Parse(response.body, why);
    if (!manifest) {
        // A manifest that lies is treated like one that never came: the cached copy still works.
        Log::Error("Refused the manifest of bundle " + Quoted(path) + " from " + response.url + ": " + why);
        LoadOffline(path, "its manifest was refused");
        return;
    }
    // The manifest's version decides whether a download is needed: a copy of exactly that version
    // ends the load here.
    if (auto bundle = FromMemoryOrCache(path, manifest->version)) {
        Finish(path, BundleLoadResult::Ok(bundle));
        return;
    }
    HttpClient& client = engine().GetSystem<HttpClient>();
    // The manifest's archive size caps the response, so the client need not accept more bytes than
    // FromArchive would.
    HttpRequest request = HttpRequest::Get(BundleUrl(path))
                              .WithMaxResponseBytes(static_cast<size_t>(manifest->archiveSize))
                              .WithTimeouts(kArchiveConnectTimeout, kArchiveTimeout);
    // The text is kept as received, because the cache stores these very bytes beside the archive.
    std::string manifestJson = response.body;
    // The manifest is moved into the callback here, after its archive size was read for the
    // request above.
    it->second.request = client.Send(std::move(request), nullptr,
                                     [this, path, m = std::move(*manifest), manifestJson](const HttpResponse& r) {
                                         OnArchive(path, m, manifestJson, r);
                                     });
}

void AssetBundles::OnArchive(const std::string& path, const BundleManifest& manifest, const std::string& manifestJson,
                             const HttpResponse& response) {
    auto it = _operations.find(path);
    if (it == _operations.end()) return;
    it->second.request = 0;
    // A failed download ends the load without trying older cached versions; LoadOffline serves
    // failures of the manifest alone.
    if (!response.ok()) {
        Finish(path, BundleLoadResult::Fail("Cannot download bundle " + Quoted(path) + ": " + response.error));
        return;
    }
    std::string why;
    // Verification comes before both the cache write and _loaded, so a refused archive reaches
    // neither.
    auto bundle = AssetBundle::FromArchive(path, manifest, response.body, response.url, why);
    if (!bundle) {
        Log::Error("Refused bundle " + Quoted(path) + " from " + response.url + ": " + why);
        Finish(path, BundleLoadResult::Fail("Bundle " + Quoted(path) + " was refused: " + why));
        return;
    }
    std::string cacheError;
    // A failed write costs a warning and no more: the bundle is already in memory and the load
    // still succeeds.
    if (!cache().Write(path, bundle->manifest(), manifestJson, response.body, cacheError)) {
        Log::Warning("Cannot keep bundle " + Quoted(path) + " in the cache: " + cacheError);
    }
    _loaded[{path, bundle->versionHash()}] = bundle;
    Finish(path, BundleLoadResult::Ok(bundle));
}

void AssetBundles::LoadOffline(const std::string& path, const std::string& why) {
    auto it = _operations.find(path);
    if (it == _operations.end()) return;
    // Candidates in order of preference: the caller's version, then the cache's current one. If
    // both are the same damaged version, the first try logs and removes it, and the second finds
    // no files and stays silent.
    std::vector<std::string> versions;
    if (const std::string& known = it->second.knownVersion; !known.empty()) {
        if (IsVersionHash(known)) versions.push_back(AsciiLower(known));
        else Log::Error("Ignored a remembered version of bundle " + Quoted(path) + " that is not 32 hex digits");
    }
    BundleCache c = cache();
    if (std::string current = c.CurrentVersion(path); !current.empty()) versions.push_back(current);
    for (const std::string& version : versions) {
        if (auto bundle = FromMemoryOrCache(path, version)) {
            Log::Info("Bundle " + Quoted(path) + " comes from the cache: " + why);
            Finish(path, BundleLoadResult::Ok(bundle));
            return;
        }
    }
    Finish(path, BundleLoadResult::Fail("Cannot load bundle " + Quoted(path) + ": " + why + ", and no copy is cached"));
}

std::shared_ptr<const AssetBundle> AssetBundles::FromMemoryOrCache(const std::string& path, const std::string& version) {
    if (auto it = _loaded.find({path, version}); it != _loaded.end()) return it->second;
    std::string error;
    auto bundle = cache().Read(path, version, error);
    if (!bundle) {
        // An empty error means that the version was simply not cached, which is no reason to log.
        if (!error.empty()) Log::Error(error);
        return nullptr;
    }
    _loaded[{path, version}] = bundle;
    return bundle;
}

void AssetBundles::Finish(const std::string& path, BundleLoadResult result) {
    auto it = _operations.find(path);
    if (it == _operations.end()) return;
    // The waiters are taken out and the operation erased before any callback runs. A callback that
    // loads the same path again then starts a new operation instead of growing the list being
    // walked.
    std::vector<Waiter> waiters = std::move(it->second.waiters);
    _operations.erase(it);
    if (!result.success) Log::Info(result.error);
    for (Waiter& w : waiters) {
        // Checked right before the call, because an earlier callback in this loop may have
        // destroyed this owner, and OnObjectDestroyed cannot see the local list.
        if (w.hasOwner && !w.owner) continue;
        if (!w.done) continue;
        SafeCall(w.hasOwner ? w.owner.Get() : nullptr, "bundle load callback", [&] { w.done(result); });
    }
}

void AssetBundles::RunPhase(FramePhase phase) {
    if (phase != FramePhase::NetPoll || _deferred.empty()) return;
    // Taken into a local list first: a callback that asks for another refused path adds to
    // _deferred, and that answer waits for the next NetPoll.
    auto deferred = std::move(_deferred);
    _deferred.clear();
    for (auto& entry : deferred) {
        Waiter& w = entry.first;
        const BundleLoadResult& result = entry.second;
        if ((w.hasOwner && !w.owner) || !w.done) continue;
        SafeCall(w.hasOwner ? w.owner.Get() : nullptr, "bundle load callback", [&] { w.done(result); });
    }
}

void AssetBundles::OnObjectDestroyed(Object& object) {
    // Drops the waiters of the dead object at once, with their callbacks and whatever those
    // captured; the requests themselves go on.
    Handle dead = object.GetHandle();
    auto owned = [dead](const Waiter& w) { return w.hasOwner && w.ownerHandle == dead; };
    for (auto& [path, op] : _operations) std::erase_if(op.waiters, owned);
    std::erase_if(_deferred, [&](const auto& d) { return owned(d.first); });
}

} // namespace engine
