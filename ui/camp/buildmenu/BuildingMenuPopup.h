#pragma once
#include <span>
#include <string>
#include <vector>

#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "core/popups/TabView.h"
#include "data/items/BuildingProfile.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
class Scene;
class ScrollRect;
} // namespace engine

namespace game {

class BuildingMenuItemView;
class IGameController;
class IGameData;
class IPlayerData;
class TabView;

// One tab of the build menu: its button, the category it lists and the cards it shows now.
struct BuildingMenuTabInfo {
    engine::Ref<game::TabView> TabView;
    game::BuildingCategory BuildingCategory = game::BuildingCategory::Resources;
    std::vector<engine::Ref<game::BuildingMenuItemView>> ItemViews;   // made by the menu

    void Reflect(engine::Fields& f) {
        f("TabView", TabView);
        f("BuildingCategory", BuildingCategory);
    }
};

// The build menu: a tab per building category, each listing the buildings the player may put up
// as cards, first those the storage can pay for, then the other open ones, then those a higher
// player level opens. A tap on an open card reports the building; the camp takes it from there.
class BuildingMenuPopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    // The player level from which a building is offered (15 for one the camp has or is building).
    static int UnlockLevelOf(const BuildingProfile& profile, const IGameData& gameData, const IPlayerData& playerData,
                             engine::Scene& scene);
    // What a tab lists, in its order: the buildings of that category the player may put up,
    // first those the storage can pay for, then the other open ones, then the locked ones; by
    // unlock level within each, the design list's order between equals.
    static std::vector<const BuildingProfile*> SortedBuildings(BuildingCategory category, const IGameData& gameData,
                                                               const IPlayerData& playerData, engine::Scene& scene);

    // raised with the menu and the building when an open card is tapped
    engine::Event<BuildingMenuPopup*, const BuildingProfile*> OnBuildBuilding;

    // opening: args[0], when given, is whether the camera was zoomed onto something
    void Setup(const PopupArgs& args) override;
    void ShowTab(int index);
    std::vector<const BuildingProfile*> GetSortedBuildings(BuildingCategory category);

    // the hint system: opens the building's tab and lights and scrolls to its card
    void HighlightBuildingItemView(const BuildingProfile* buildingProfile);
    void SnapTo(engine::RectTransform& target);

    void OnBuildingItemViewClick(const BuildingProfile* buildingProfile);
    void OnPressedClosePopup() override;

    // what is on show
    int CurTabIndex() const { return _curTabIndex; }
    const std::vector<BuildingMenuTabInfo>& TabInfos() const { return _tabInfos; }
    std::vector<BuildingMenuItemView*> Cards() const;
    BuildingMenuItemView* SnappedItem() const { return snappedItem.Get(); }
    bool Zoomed() const { return _zoomed; }

    // services; tests hand their own
    void SetServices(IGameData* gameData, IPlayerData* playerData, IGameController* gameController);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    engine::Task<void> HighlightRoutine(std::string buildingId);

    std::vector<BuildingMenuTabInfo> _tabInfos;
    engine::Ref<BuildingMenuItemView> _itemTemplate;
    engine::Ref<engine::RectTransform> _contentRoot;
    engine::Ref<engine::ScrollRect> _scrollRect;

    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IGameController> _gameController;
    bool _servicesGiven = false;

    int _curTabIndex = -1;
    engine::RoutineHandle _highlightRoutine;
    bool _zoomed = false;
    engine::Ref<BuildingMenuItemView> snappedItem;
};

} // namespace game
