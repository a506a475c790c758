#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Result.h"
#include "engine/async/Task.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleCache.h"
#include "engine/core/Engine.h"
#include "engine/net/Http.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;

using BundleLoadResult = Result<std::shared_ptr<const AssetBundle>>;

// The bundle loader of one engine. A bundle with path P lives on the asset server at
//   <base>/brambleholt/ServerData/<platform>/<app version>/<P>        the archive
//   <base>/brambleholt/ServerData/<platform>/<app version>/<P>.manifest
// and a load goes:
//   1. fetch the manifest; when it cannot be fetched or is not valid (logged), use the version
//      the caller remembers, else the version last cached for P;
//   2. the bundle of that version already loaded this run, else the verified copy in the cache,
//      else (with a fresh manifest only) download the archive, verify it against the manifest,
//      store it in the cache and use it.
// Nothing is used or cached that fails its SHA-256 check. The base is the setting
// "AssetServerBaseUrl" when set, else a file:// folder of the install (<assets>/bundles), so
// the game runs offline with the same loader. Answers come in FramePhase::NetPoll.
class AssetBundles final : public EngineSystem {
public:
    static constexpr const char* kBaseUrlSetting = "AssetServerBaseUrl";
    using Callback = std::function<void(const BundleLoadResult&)>;

    AssetBundles();
    ~AssetBundles() override;

    static AssetBundles& Current();

    // where bundles come from
    // An explicit base for this engine (tests, the command line); empty returns to the default.
    void SetBaseUrl(std::string url) { _baseUrl = std::move(url); }
    std::string baseUrl() const;
    std::string BundleUrl(std::string_view path) const;
    std::string ManifestUrl(std::string_view path) const { return BundleUrl(path) + ".manifest"; }
    BundleCache cache() const;

    // loading
    // Loads `path`; `done` is called once, in a later frame. `knownVersion` is the version the
    // caller stored from an earlier load (used only when the manifest cannot be had, and only
    // when it is 32 hex digits). With an owner, the answer is dropped once the owner is destroyed.
    // Loads of one path at the same time share one download, and each caller is answered.
    uint64_t Load(std::string path, Component* owner, Callback done, std::string knownVersion = {});
    // `auto result = co_await AssetBundles::LoadAsync("Battle");`
    static Task<BundleLoadResult> LoadAsync(std::string path, std::string knownVersion = {});
    // Forgets one caller (its callback is not called); the load itself goes on for the others.
    void CancelLoad(uint64_t loadId);

    // The bundle of that path and version loaded this run, or null.
    std::shared_ptr<const AssetBundle> Loaded(std::string_view path, std::string_view version) const;
    bool IsLoading(std::string_view path) const;

    void RunPhase(FramePhase phase) override;
    void OnObjectDestroyed(Object& object) override;

    std::weak_ptr<AssetBundles*> aliveToken() { return _alive; }

private:
    struct Waiter {
        uint64_t id = 0;
        bool hasOwner = false;
        Ref<Component> owner;
        Handle ownerHandle;
        Callback done;
    };
    struct Operation {
        std::string path;
        std::string knownVersion;
        std::vector<Waiter> waiters;
        HttpRequestId request = 0;
    };

    void OnManifest(const std::string& path, const HttpResponse& response);
    void OnArchive(const std::string& path, const BundleManifest& manifest, const std::string& manifestJson,
                   const HttpResponse& response);
    // From memory or the cache only: the fallback when no manifest could be had.
    void LoadOffline(const std::string& path, const std::string& why);
    void Finish(const std::string& path, BundleLoadResult result);
    std::shared_ptr<const AssetBundle> FromMemoryOrCache(const std::string& path, const std::string& version);

    std::string _baseUrl;
    std::map<std::string, Operation, std::less<>> _operations;  // by bundle path
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const AssetBundle>> _loaded;  // (path, version)
    std::vector<std::pair<Waiter, BundleLoadResult>> _deferred;  // answers that need no request
    uint64_t _nextWaiter = 1;
    std::weak_ptr<HttpClient*> _http;  // the client the requests went to
    std::shared_ptr<AssetBundles*> _alive;
};

} // namespace engine
