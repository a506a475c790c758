/*
 * Opens popups from templates under a chosen parent, lists the ones still open, and announces
 * openings and closings. The opening calls differ in how they choose the parent and all go through
 * OpenPopupUnder, which creates, sets up and lists the popup. Entries hold Refs because a popup
 * may vanish without ClosePopup; PruneGone drops such entries before the list is searched or
 * returned. Layer nodes come from SetupLayersFor, and a lookup that finds none falls back to the
 * static root.
 */
#include "core/popups/UISystem.h"

#include <algorithm>

#include "core/GameFader.h"
#include "core/SceneObjectHelper.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "core/popups/LayerTagProvider.h"
#include "engine/assets/Assets.h"
#include "engine/async/Task.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace game {

namespace {

// Announces an opening one frame later, after the opener's typed Setup and subscriptions.
engine::Task<void> RaiseOpenedNextFrame(engine::Ref<UISystem> system, std::string id,
                                        engine::Ref<engine::GameObject> popup) {
    co_await engine::NextFrame();
    engine::GameObject* object = popup.Get();
    // The event is raised even if the popup went during the wait; handlers then get its id with a
    // null object.
    if (object && object->IsDestroyPending()) object = nullptr;
    if (system) system->EventPopupOpened().Invoke(id, object);
}

} // namespace

GameFader* UISystem::Fader() const { return _fader.Get(); }

// --- layers -----------------------------------------------------------------------------------

void UISystem::SetupLayersFor(engine::GameObject& root) {
    // Only direct children are scanned. The map is not cleared first: a layer missing from this
    // root keeps its earlier Ref, and once that node is gone the Ref reads empty and the getters
    // fall back to the static root.
    for (size_t i = 0; i < root.childCount(); ++i) {
        engine::GameObject* child = root.GetChild(i);
        if (child->IsDestroyPending()) continue;
        auto* tag = child->GetComponent<LayerTagProvider>();
        if (!tag) continue;
        trLayersDict[tag->Layer()] = &child->transform();
        // Stored as the layer's number, so a default tag on Layer3 gives 2; -1 means no default.
        // With several default tags the last child wins.
        if (tag->IsDefaultLayer()) defaultLayerIndex = static_cast<int>(tag->Layer());
    }
}

engine::Transform* UISystem::GetStaticPopupsRoot() const { return staticPopupsRoot.Get(); }

void UISystem::SetStaticPopupsRoot(engine::Transform* node) { staticPopupsRoot = node; }

engine::Transform* UISystem::GetDefaultLayerTransform() const {
    if (defaultLayerIndex >= 0) {
        auto it = trLayersDict.find(static_cast<UISystemLayer>(defaultLayerIndex));
        if (it != trLayersDict.end() && it->second) return it->second.Get();
    }
    return staticPopupsRoot.Get();
}

engine::Transform* UISystem::GetLayerTransform(UISystemLayer layer) const {
    if (layer != UISystemLayer::Unknown) {
        auto it = trLayersDict.find(layer);
        if (it != trLayersDict.end() && it->second) return it->second.Get();
    }
    return staticPopupsRoot.Get();
}

// --- open popups ------------------------------------------------------------------------------

bool UISystem::IsGone(const OpenedPopup& entry) {
    engine::GameObject* popup = entry.popup.Get();
    return !popup || popup->IsDestroyPending();
}

void UISystem::PruneGone() { std::erase_if(popups, [](const OpenedPopup& entry) { return IsGone(entry); }); }

std::vector<BasePopup*> UISystem::GetOpenedPopups() {
    PruneGone();
    std::vector<BasePopup*> result;
    for (const OpenedPopup& entry : popups) {
        // The Ref needs no null check here because PruneGone has just removed the empty entries.
        auto* popup = entry.popup->GetComponent<BasePopup>();
        if (popup && !popup->HideInSearch()) result.push_back(popup);
    }
    return result;
}

// --- opening ----------------------------------------------------------------------------------

BasePopup* UISystem::OpenPopupUnder(std::string_view id, engine::Transform* root, const PopupArgs& args,
                                    PopupFinder find) {
    // If loading, creating or finding the component fails, the result is null and nothing is
    // listed or announced, so callers must check it.
    auto tpl = engine::Assets::LoadTemplate(id);
    if (!tpl) {
        engine::Log::Warning("UISystem: Cannot find popup with id = " + std::string(id));
        return nullptr;
    }
    // The popup's creation step runs inside this call.
    engine::GameObject* object = SceneObjectHelper::Instantiate(tpl, root, true, true);
    if (!object) return nullptr;
    BasePopup* popup = find ? find(*object) : nullptr;
    if (!popup) {
        engine::Log::Error("UISystem: popup " + std::string(id) + " has no popup component of the class asked for");
        scene().DestroyNow(*object);
        return nullptr;
    }
    // Setup runs before the popup is listed: until the entry is added, GetOpenedPopups does not
    // report it, and ClosePopup only logs a warning for it.
    popup->Setup(args);
    engine::Ref<engine::GameObject> ref(object);
    popups.push_back({std::string(id), ref});
    StartRoutine(RaiseOpenedNextFrame(engine::Ref<UISystem>(this), std::string(id), ref));
    return popup;
}

BasePopup* UISystem::OpenPopupOfClass(std::string_view id, const PopupArgs& args, PopupFinder find) {
    // The popup's layer can be read only once the popup exists, so it first opens under the static
    // root, or a canvas if there is none, and moves to its layer afterwards.
    engine::Transform* parent = staticPopupsRoot.Get();
    if (!parent) {
        if (auto* canvas = scene().FindFirst<engine::Canvas>()) parent = &canvas->transform();
    }
    BasePopup* popup = OpenPopupUnder(id, parent, args, find);
    if (!popup) return nullptr;
    // Without a node for its layer (and no static root) the popup stays where it opened,
    // inside a canvas, rather than dropping out of the UI to the scene's root.
    engine::Transform* target = GetLayerTransform(popup->Layer());
    if (target && !popup->gameObject().IsDestroyPending()) popup->gameObject().SetParent(&target->gameObject(), true);
    return popup;
}

BasePopup* UISystem::OpenPopupOnLayer(std::string_view id, UISystemLayer layer, const PopupArgs& args,
                                      PopupFinder find) {
    return OpenPopupUnder(id, GetLayerTransform(layer), args, find);
}

BasePopup* UISystem::OpenPopup2OfClass(std::string_view id, const PopupArgs& args, PopupFinder find) {
    return OpenPopupUnder(id, GetDefaultLayerTransform(), args, find);
}

// --- closing ----------------------------------------------------------------------------------

void UISystem::ClosePopup(std::string_view id, engine::GameObject* popup) {
    PruneGone();
    // A popup that is already gone (it closed itself) has nothing left to close.
    if (!popup || popup->IsDestroyPending()) return;
    // An owned copy, because id is only a view and the key is still needed after the handlers have
    // run.
    const std::string key(id);
    engine::Ref<engine::GameObject> ref(popup);
    auto isPair = [&](const OpenedPopup& entry) { return entry.id == key && entry.popup == ref; };
    if (std::find_if(popups.begin(), popups.end(), isPair) == popups.end()) {
        engine::Log::Warning("UISYSTEM : There is no " + popup->GetName() + " with this id " + key);
        return;
    }
    _eventPopupClosed.Invoke(key, popup);
    // A handler may have opened or closed popups meanwhile: find the entry again.
    auto it = std::find_if(popups.begin(), popups.end(), isPair);
    if (it != popups.end()) popups.erase(it);
    // The Ref is read again because a handler may already have destroyed the popup; the raw
    // pointer could not tell.
    if (engine::GameObject* object = ref.Get()) scene().Destroy(*object);
}

void UISystem::CloseAllOpenedPopups() {
    PruneGone();
    // Works on a copy because ClosePopup erases from the list and its handlers may change it too.
    // Popups opened by those handlers are not in the copy and stay open.
    std::vector<OpenedPopup> copy = popups;
    for (const OpenedPopup& entry : copy) {
        if (engine::GameObject* object = entry.popup.Get(); object && !object->IsDestroyPending()) {
            ClosePopup(entry.id, object);
        }
    }
}

void UISystem::CloseAllClosablePopups() {
    // Held as Refs because closing one popup may destroy another that is still waiting in this
    // list. Popups hidden from search are not closed here, since GetOpenedPopups leaves them out.
    std::vector<engine::Ref<BasePopup>> closable;
    for (BasePopup* popup : GetOpenedPopups()) {
        if (dynamic_cast<IPopupMustBeHideForDialog*>(popup)) closable.emplace_back(popup);
    }
    for (auto& popup : closable) {
        if (popup) popup->OnPressedClosePopup();
    }
}

int UISystem::AddToShowingQueue(BasePopup* /*popup*/) { return -1; }

// --- engine -----------------------------------------------------------------------------------

void UISystem::OnStart() {
    // If a default layer was set up before the start, its node replaces the static root and so
    // becomes the fallback for layers without a node. Without one, the reflected root stays.
    if (defaultLayerIndex >= 0) {
        if (engine::Transform* node = GetDefaultLayerTransform()) staticPopupsRoot = node;
    }
}

void UISystem::Reflect(engine::Fields& f) {
    f("staticPopupsRoot", staticPopupsRoot);
    f("_fader", _fader);
}

} // namespace game
