/*
 * Loads one bundle and answers everybody who asked for it. Load queues a handler, LoadNow keeps to
 * one request at a time, and Report stores the outcome and calls the queue. Success empties the
 * queue; failure keeps it, so a handler hears of each failed try and of the later success.
 */
#include "core/bundles/DLCItem.h"

#include <algorithm>

#include "engine/bundles/AssetBundle.h"
#include "engine/core/SafeCall.h"
#include "engine/platform/Prefs.h"

namespace game {

BundleMap& DLCItem::dictAssetBundles() { return LoadedBundleMaps::Current().items; }

void DLCItem::Init() {
    const int stored = engine::Prefs::GetInt(StatusKey(), 0);
    // Compared value by value, so an unknown number in the settings, say 7, becomes Nothing.
    _status = stored == static_cast<int>(DLCItemStatus::LoadedStart)      ? DLCItemStatus::LoadedStart
              : stored == static_cast<int>(DLCItemStatus::LoadedFinished) ? DLCItemStatus::LoadedFinished
                                                                          : DLCItemStatus::Nothing;
    if (_status == DLCItemStatus::LoadedStart) LoadNow();
}

void DLCItem::Load(BundleLoadHandler handler, engine::Component* owner) {
    if (handler) {
        Waiting w;
        w.handler = std::move(handler);
        if (owner) {
            w.hasOwner = true;
            w.owner = engine::Ref<engine::Component>(owner);
            // Handlers without an owner are not replaced: two such calls get two answers.
            std::erase_if(OnLoadingHandler, [owner](const Waiting& e) { return e.hasOwner && e.owner.Get() == owner; });
        }
        OnLoadingHandler.push_back(std::move(w));
    }
    LoadNow();
}

void DLCItem::LoadNow() {
    if (loadRoutine != 0) return;
    // Stored before the request goes out, so that a game closed during the load leaves LoadedStart
    // for Init to find.
    SetStatus(DLCItemStatus::LoadedStart);
    auto report = [this](std::shared_ptr<const engine::AssetBundle> bundle) { Report(std::move(bundle)); };
    loadRoutine = StartBundleLoad(*this, bundlePath, dictAssetBundles(), std::move(report));
}

void DLCItem::SetStatus(DLCItemStatus value) {
    _status = value;
    engine::Prefs::SetInt(StatusKey(), static_cast<int>(value));
}

void DLCItem::Report(std::shared_ptr<const engine::AssetBundle> bundle) {
    // Cleared before the handlers run, so one that calls Load can start a new load.
    loadRoutine = 0;
    std::erase_if(OnLoadingHandler, [](const Waiting& w) { return w.hasOwner && !w.owner; });
    // A handler may load again from inside its call: it works on a copy of the list.
    std::vector<Waiting> waiting = OnLoadingHandler;
    if (bundle) {
        SetStatus(DLCItemStatus::LoadedFinished);
        OnLoadingHandler.clear();
    } else {
        // Init will not resume a failed load at the next start; the timer below retries it within
        // this run.
        SetStatus(DLCItemStatus::Nothing);
        CancelCalls(kRetryCallName);  // one retry pending at most, however often loads failed
        CallLater(kRetryCallName, kRetryDelaySeconds, [this] { RetryDownload(); });
    }
    for (Waiting& w : waiting) {
        // Tested again because an earlier handler in this loop may have destroyed the owner.
        if (w.hasOwner && !w.owner) continue;
        engine::Object* context = w.hasOwner ? static_cast<engine::Object*>(w.owner.Get()) : this;
        engine::SafeCall(context, "bundle load handler", [&] { w.handler(bundle != nullptr, bundle); });
    }
}

} // namespace game
