#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/popups/BasePopup.h"
#include "core/popups/UISystemLayer.h"
#include "engine/rx/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Transform;
}

namespace game {

class GameFader;

// The popup system: popups by resource path on the layers of the current stage's UI, the list
// of open popups, and the full-screen fader. The id of a popup is its resource path.
class IUISystem {
public:
    // Finds the popup component of the class the opener asked for on a new popup's root.
    using PopupFinder = BasePopup* (*)(engine::GameObject& popup);
    template <class T> static BasePopup* FindPopupOf(engine::GameObject& popup) { return popup.GetComponent<T>(); }

    virtual ~IUISystem() = default;

    // events: (id, popup object); the object of an opened popup may be gone by the time its
    // event comes, one frame after the opening
    virtual engine::Event<std::string, engine::GameObject*>& EventPopupOpened() = 0;
    virtual engine::Event<std::string, engine::GameObject*>& EventPopupClosed() = 0;

    // The full-screen fader, or null when the scene has none.
    virtual GameFader* Fader() const = 0;

    // layers
    // Takes the layer containers (the tagged direct children of `root`) of a stage UI that became active.
    virtual void SetupLayersFor(engine::GameObject& root) = 0;
    virtual engine::Transform* GetStaticPopupsRoot() const = 0;
    virtual void SetStaticPopupsRoot(engine::Transform* node) = 0;
    virtual engine::Transform* GetDefaultLayerTransform() const = 0;
    virtual engine::Transform* GetLayerTransform(UISystemLayer layer) const = 0;

    // open popups, in opening order (those that hide from searches left out)
    virtual std::vector<BasePopup*> GetOpenedPopups() = 0;

    // opening: null (logged) when the path has no template or the template no popup of class T
    // Under the static root, then moved to the popup's own layer.
    template <class T> T* OpenPopup(std::string_view id, const PopupArgs& args = {}) {
        return static_cast<T*>(OpenPopupOfClass(id, args, &FindPopupOf<T>));
    }
    template <class T> T* OpenPopup(std::string_view id, engine::Transform* root, const PopupArgs& args) {
        return static_cast<T*>(OpenPopupUnder(id, root, args, &FindPopupOf<T>));
    }
    template <class T> T* OpenPopup(std::string_view id, UISystemLayer layer, const PopupArgs& args) {
        return static_cast<T*>(OpenPopupOnLayer(id, layer, args, &FindPopupOf<T>));
    }
    // On the default layer, whatever the popup's own layer.
    template <class T> T* OpenPopup2(std::string_view id, const PopupArgs& args = {}) {
        return static_cast<T*>(OpenPopup2OfClass(id, args, &FindPopupOf<T>));
    }
    virtual BasePopup* OpenPopupOfClass(std::string_view id, const PopupArgs& args, PopupFinder find) = 0;
    virtual BasePopup* OpenPopupUnder(std::string_view id, engine::Transform* root, const PopupArgs& args,
                                      PopupFinder find) = 0;
    virtual BasePopup* OpenPopupOnLayer(std::string_view id, UISystemLayer layer, const PopupArgs& args,
                                        PopupFinder find) = 0;
    virtual BasePopup* OpenPopup2OfClass(std::string_view id, const PopupArgs& args, PopupFinder find) = 0;

    // closing
    // Removes the popup without its own close step (no "Window_closed", no OnClose).
    virtual void ClosePopup(std::string_view id, engine::GameObject* popup) = 0;
    virtual void CloseAllOpenedPopups() = 0;
    // Closes (through their own close step) the open popups that must make way for a dialogue.
    virtual void CloseAllClosablePopups() = 0;
    // Kept for callers; nothing is queued (-1).
    virtual int AddToShowingQueue(BasePopup* popup) = 0;
};

} // namespace game
