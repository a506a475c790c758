#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/IDLCSystem.h"
#include "core/bundles/BundleLoadSteps.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// Where an item's last load stands; kept in the settings so a load cut off by closing the game
// resumes at the next start.
enum class DLCItemStatus { Nothing = 0, LoadedStart = 1, LoadedFinished = 2 };

// One downloadable bundle of the DLC system: its id, the name of its main object and its path on
// the asset server. Loads report to every handler waiting; a failed one is retried every 30 s.
class DLCItem : public engine::Component {
public:
    static constexpr double kRetryDelaySeconds = 30.0;
    static constexpr const char* kRetryCallName = "RetryDownload";

    // scene settings
    std::string Id;
    std::string MainSceneObjectName;
    std::string bundlePath;

    // loading
    // Reads the persisted status; a load that was running when the game closed starts again.
    void Init();
    // Adds `handler` to those waiting (replacing an earlier one of the same owner) and starts a
    // load unless one is running.
    void Load(BundleLoadHandler handler, engine::Component* owner = nullptr);
    // Starts a load now, unless one is running: that one answers everybody waiting.
    void LoadNow();
    void RetryDownload() { LoadNow(); }

    DLCItemStatus status() const noexcept { return _status; }
    bool IsLoading() const noexcept { return loadRoutine != 0; }
    // The settings key of this item's status.
    std::string StatusKey() const { return "DLCItemStatus_" + Id; }
    // The bundles every item loaded this run, by path.
    static BundleMap& dictAssetBundles();

    // engine
    void Reflect(engine::Fields& f) override {
        f("Id", Id);
        f("MainSceneObjectName", MainSceneObjectName);
        f("bundlePath", bundlePath);
    }

private:
    struct Waiting {
        BundleLoadHandler handler;
        bool hasOwner = false;
        engine::Ref<engine::Component> owner;
    };

    void SetStatus(DLCItemStatus value);
    void Report(std::shared_ptr<const engine::AssetBundle> bundle);

    DLCItemStatus _status = DLCItemStatus::Nothing;
    uint64_t loadRoutine = 0;            // the running load's id; 0 when none runs
    std::vector<Waiting> OnLoadingHandler;  // answered in the order they came
};

} // namespace game
