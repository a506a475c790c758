#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/IUISystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class GameFader;

// The scene's popup system (the "UISystem" object). Popups open by resource path under a layer
// of the stage UI that was set up last, or under the static popup root; every opening is listed
// and announced one frame later.
class UISystem : public engine::Component, public IUISystem {
public:
    // events
    engine::Event<std::string, engine::GameObject*>& EventPopupOpened() override { return _eventPopupOpened; }
    engine::Event<std::string, engine::GameObject*>& EventPopupClosed() override { return _eventPopupClosed; }

    GameFader* Fader() const override;

    // layers
    void SetupLayersFor(engine::GameObject& root) override;
    engine::Transform* GetStaticPopupsRoot() const override;
    void SetStaticPopupsRoot(engine::Transform* node) override;
    engine::Transform* GetDefaultLayerTransform() const override;
    engine::Transform* GetLayerTransform(UISystemLayer layer) const override;

    // open popups
    std::vector<BasePopup*> GetOpenedPopups() override;

    // opening
    BasePopup* OpenPopupOfClass(std::string_view id, const PopupArgs& args, PopupFinder find) override;
    BasePopup* OpenPopupUnder(std::string_view id, engine::Transform* root, const PopupArgs& args,
                              PopupFinder find) override;
    BasePopup* OpenPopupOnLayer(std::string_view id, UISystemLayer layer, const PopupArgs& args,
                                PopupFinder find) override;
    BasePopup* OpenPopup2OfClass(std::string_view id, const PopupArgs& args, PopupFinder find) override;

    // closing
    void ClosePopup(std::string_view id, engine::GameObject* popup) override;
    void CloseAllOpenedPopups() override;
    void CloseAllClosablePopups() override;
    int AddToShowingQueue(BasePopup* popup) override;

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    struct OpenedPopup {
        std::string id;
        engine::Ref<engine::GameObject> popup;  // reads empty once the popup is gone
    };

    static bool IsGone(const OpenedPopup& entry);
    // Drops the entries of popups that went by themselves (closed themselves or were destroyed),
    // so the list does not grow for the whole session.
    void PruneGone();

    engine::Event<std::string, engine::GameObject*> _eventPopupOpened;
    engine::Event<std::string, engine::GameObject*> _eventPopupClosed;
    std::map<UISystemLayer, engine::Ref<engine::Transform>> trLayersDict;
    int defaultLayerIndex = -1;
    engine::Ref<engine::Transform> staticPopupsRoot;
    engine::Ref<GameFader> _fader;
    std::vector<OpenedPopup> popups;
};

} // namespace game
