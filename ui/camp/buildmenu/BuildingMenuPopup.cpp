/*
 * Runs the build menu: it sorts the buildings of a category, makes a card for each in the chosen
 * tab and passes a tapped building on through OnBuildBuilding. Setup must come first, since it
 * resolves the services, hooks up the tab buttons and opens tab 0. ShowTab then throws away the
 * old tab's cards and builds the new ones, with _curTabIndex saying whose cards are alive. The
 * hint path goes through the same ShowTab from a routine, lights one card and remembers it in
 * snappedItem until a card is tapped.
 */
#include "ui/camp/buildmenu/BuildingMenuPopup.h"

#include <algorithm>
#include <any>

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/analytics/CommonEvent.h"
#include "core/camera/CameraController2.h"
#include "core/popups/TabView.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/records/BuildingData.h"
#include "data/items/LevelsProfile.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/async/Task.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "location/BuildingView.h"
#include "ui/camp/buildmenu/BuildingMenuItemView.h"

namespace game {

namespace {

// The profile ids of the buildings whose construction site is up.
std::vector<std::string> BuildingsInProcess(engine::Scene& scene) {
    std::vector<std::string> ids;
    for (BuildingView* view : scene.FindAll<BuildingView>(false)) {
        // Two sites of the same building give its id twice; a view without a profile is passed
        // over.
        if (view->IsInBuildingProcess() && view->BuildingProfile()) ids.push_back(view->BuildingProfile()->Id());
    }
    return ids;
}

// One id per record, so a building owned twice is listed twice.
std::vector<std::string> OwnedBuildingTypes(const IPlayerData& playerData) {
    std::vector<std::string> ids;
    for (const BuildingData* record : playerData.Buildings()) {
        if (record) ids.push_back(record->TypeId());
    }
    return ids;
}

} // namespace

// Asks the same question with the same two lists as SortedBuildings, so a card's lock agrees with
// its place in the tab. Both lists are gathered anew on each call.
int BuildingMenuPopup::UnlockLevelOf(const BuildingProfile& profile, const IGameData& gameData, const IPlayerData& playerData,
                                     engine::Scene& scene) {
    const std::vector<std::string> owned = OwnedBuildingTypes(playerData);
    const std::vector<std::string> inProcess = BuildingsInProcess(scene);
    return gameData.GetLevelBuildingUnlockedOn(profile.Id(), owned, inProcess);
}

void BuildingMenuPopup::SetServices(IGameData* gameData, IPlayerData* playerData, IGameController* gameController) {
    // From here on Inject leaves the services alone, null ones included.
    _servicesGiven = true;
    _gameData = engine::Ref<IGameData>(gameData);
    _playerData = engine::Ref<IPlayerData>(playerData);
    _gameController = engine::Ref<IGameController>(gameController);
}

void BuildingMenuPopup::Inject() {
    if (_servicesGiven) return;
    const engine::Container& services = GameContextRoot::Services();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
    if (services.IsBound<IGameController>()) _gameController = services.Resolve<IGameController>();
}

void BuildingMenuPopup::Setup(const PopupArgs& args) {
    Inject();
    if (!args.empty()) {
        // The pointer form of any_cast gives null for another type instead of throwing, so a first
        // argument that is not a bool leaves _zoomed as it was.
        if (const bool* zoomed = std::any_cast<bool>(&args[0])) _zoomed = *zoomed;
    }
    for (size_t i = 0; i < _tabInfos.size(); ++i) {
        BuildingMenuTabInfo& tab = _tabInfos[i];
        tab.ItemViews.clear();
        engine::Button* button = tab.TabView ? tab.TabView->Button() : nullptr;
        if (!button) continue;
        const int index = static_cast<int>(i);
        button->onClick.AddListener(this, [this, index] {
            // A tap on the open tab is ignored here; ShowTab itself would destroy its cards and
            // build them again.
            if (index != _curTabIndex) ShowTab(index);
        });
    }
    ShowTab(0);
}

// An index out of range changes nothing, so a menu without tabs can still call ShowTab(0). Passing
// the current index rebuilds that tab with fresh order, prices and locks.
void BuildingMenuPopup::ShowTab(int index) {
    if (index < 0 || index >= static_cast<int>(_tabInfos.size())) return;
    for (size_t i = 0; i < _tabInfos.size(); ++i) {
        if (TabView* tab = _tabInfos[i].TabView.Get()) tab->SetActive(static_cast<int>(i) == index);
    }
    if (_curTabIndex != -1) {
        for (const engine::Ref<BuildingMenuItemView>& card : _tabInfos[static_cast<size_t>(_curTabIndex)].ItemViews) {
            // Destroyed at once, so the old cards are gone from the content before the new ones
            // are added.
            if (BuildingMenuItemView* c = card.Get()) scene().DestroyNow(c->gameObject());
        }
        // Must come before the new cards are stored: when the same tab is rebuilt, they go into
        // this very list.
        _tabInfos[static_cast<size_t>(_curTabIndex)].ItemViews.clear();
    }
    BuildingMenuTabInfo& tab = _tabInfos[static_cast<size_t>(index)];
    BuildingMenuItemView* cardTemplate = _itemTemplate.Get();
    engine::RectTransform* content = _contentRoot.Get();
    if (cardTemplate && content) {
        for (const BuildingProfile* profile : GetSortedBuildings(tab.BuildingCategory)) {
            engine::GameObject* copy = engine::Instantiate(cardTemplate->gameObject(), engine::Placement{&content->gameObject()});
            if (!copy) continue;
            // Named for its building, so scripts and bug reports can tell the cards apart.
            copy->SetName(profile->Id());
            // The copy is switched on explicitly, so the template itself may be kept inactive.
            copy->SetActive(true);
            auto* card = copy->GetComponent<BuildingMenuItemView>();
            if (!card) continue;
            card->SetBuilding(profile);
            // The callback goes through a Ref and does nothing if the menu is gone; AddTo ties the
            // subscription to the card.
            engine::Ref<BuildingMenuPopup> self(this);
            card->OnClick.Subscribe([self](const BuildingProfile* p) {
                if (self) self->OnBuildingItemViewClick(p);
            }).AddTo(*card);
            tab.ItemViews.emplace_back(card);
        }
    }
    // Set last, because the clean-up above still needs the old index.
    _curTabIndex = index;
}

std::vector<const BuildingProfile*> BuildingMenuPopup::GetSortedBuildings(BuildingCategory category) {
    // Without design or player data the tab simply stays empty.
    if (!_gameData || !_playerData) return {};
    return SortedBuildings(category, *_gameData, *_playerData, scene());
}

// Sorts once by unlock level, then deals the result into three lists and joins them. For a level 5
// player with C (unlock 2, payable), A (3, too dear), B (5, payable) and D (7), the result is C,
// B, A, D.
std::vector<const BuildingProfile*> BuildingMenuPopup::SortedBuildings(BuildingCategory category, const IGameData& gameData,
                                                                       const IPlayerData& playerData, engine::Scene& scene) {
    std::vector<const BuildingProfile*> sorted;
    const std::vector<std::string> owned = OwnedBuildingTypes(playerData);
    const std::vector<std::string> inProcess = BuildingsInProcess(scene);
    const int playerLevel = playerData.Level().Value();

    struct Candidate {
        const BuildingProfile* profile;
        int unlock;
    };
    std::vector<Candidate> candidates;
    for (const BuildingProfile* profile : gameData.Buildings()) {
        if (!profile || !profile->CanBuild() || profile->Category() != category) continue;
        // The unlock level is looked up once per building and kept, so the sort need not ask again
        // at each comparison.
        candidates.push_back({profile, gameData.GetLevelBuildingUnlockedOn(profile->Id(), owned, inProcess)});
    }
    // A stable sort keeps the design order between equal levels, and dealing the candidates out in
    // sequence below keeps both orders within each list.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.unlock < b.unlock; });

    std::vector<const BuildingProfile*> affordable, open, locked;
    for (const Candidate& c : candidates) {
        if (playerLevel < c.unlock) {
            locked.push_back(c.profile);
            continue;
        }
        const std::optional<UnlockBuildingInfo> info = gameData.GetBuildingUnlockedInfo(c.profile->Id(), playerLevel);
        const auto& levels = c.profile->BuildingLevels();
        // The unlock info names which level row's price counts. With no info, or a row outside the
        // profile's levels, the building is listed as open but not payable.
        const int row = info ? info->BuildingLevel() : -1;
        const bool canPay = row >= 0 && row < static_cast<int>(levels.size()) &&
                            playerData.Inventory().ExistItems(NewItemsFrom(levels[static_cast<size_t>(row)].Price()));
        (canPay ? affordable : open).push_back(c.profile);
    }
    sorted = std::move(affordable);
    sorted.insert(sorted.end(), open.begin(), open.end());
    sorted.insert(sorted.end(), locked.begin(), locked.end());
    return sorted;
}

// Cards of the open tab that still exist; empty before the first ShowTab.
std::vector<BuildingMenuItemView*> BuildingMenuPopup::Cards() const {
    std::vector<BuildingMenuItemView*> cards;
    if (_curTabIndex < 0) return cards;
    for (const engine::Ref<BuildingMenuItemView>& card : _tabInfos[static_cast<size_t>(_curTabIndex)].ItemViews) {
        if (BuildingMenuItemView* c = card.Get()) cards.push_back(c);
    }
    return cards;
}

void BuildingMenuPopup::HighlightBuildingItemView(const BuildingProfile* buildingProfile) {
    if (!buildingProfile) return;
    // One highlight at a time: a newer request replaces a routine that is still waiting.
    StopRoutine(_highlightRoutine);
    _highlightRoutine = StartRoutine(HighlightRoutine(buildingProfile->Id()));
}

// The id is taken by value, so the coroutine has its own copy while it waits across frames. The
// profile is looked up again after the first wait.
engine::Task<void> BuildingMenuPopup::HighlightRoutine(std::string buildingId) {
    co_await engine::NextFrame();
    const BuildingProfile* buildingProfile = _gameData ? _gameData->GetBuilding(buildingId) : nullptr;
    if (!buildingProfile) co_return;
    // A category that no tab lists falls back to the first tab; if two tabs share it, the later
    // one wins.
    int tabIndex = 0;
    for (size_t i = 0; i < _tabInfos.size(); ++i) {
        if (_tabInfos[i].BuildingCategory == buildingProfile->Category()) tabIndex = static_cast<int>(i);
    }
    // Rebuilds the cards even if the tab is already open, so a card lit by an earlier hint goes
    // away with the rest.
    ShowTab(tabIndex);
    co_await engine::NextFrame();
    for (BuildingMenuItemView* card : Cards()) {
        const BuildingProfile* profile = card->GetBuildingProfile();
        if (!profile || profile->Id() != buildingProfile->Id()) continue;
        card->SetHighlightActive(true);
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&card->transform())) SnapTo(*rect);
        // Remembered so that the next tap on a card can put the light out.
        snappedItem = card;
        break;
    }
}

// Moves the content so that the target lands where the content's origin would lie at anchored
// position zero.
void BuildingMenuPopup::SnapTo(engine::RectTransform& target) {
    engine::ScrollRect* scroll = _scrollRect.Get();
    engine::RectTransform* content = _contentRoot.Get();
    if (!scroll || !content) return;
    // Positions are read right below, so pending layout has to be applied first or the cards'
    // places could be stale.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Transform& view = scroll->transform();
    const engine::Vector3 c = view.InverseTransformPoint(content->position());
    const engine::Vector3 t = view.InverseTransformPoint(target.position());
    // Content and card are both measured in the scroll view's space, and the current scroll offset
    // cancels out in the difference. With c.y = 100 and t.y = -250 the content goes to y = 350.
    content->SetAnchoredPosition({c.x - t.x, c.y - t.y});
}

// Ends the hint before reporting the tap: a waiting routine is stopped so it cannot light a card
// later, and the lit card is put out. Listeners of OnBuildBuilding therefore meet a menu with no
// highlight left.
void BuildingMenuPopup::OnBuildingItemViewClick(const BuildingProfile* buildingProfile) {
    CommonEvent::SendEvent("UITap", {"button_name", "building_now", "building_type",
                                     buildingProfile ? buildingProfile->Id() : std::string()});
    if (_highlightRoutine) {
        StopRoutine(_highlightRoutine);
        _highlightRoutine = {};
    }
    if (BuildingMenuItemView* lit = snappedItem.Get()) lit->SetHighlightActive(false);
    snappedItem = nullptr;
    OnBuildBuilding.Invoke(this, buildingProfile);
}

void BuildingMenuPopup::OnPressedClosePopup() {
    if (IsClosing()) return;
    // If the menu was opened with the camera zoomed in, the focus is released before the base
    // class closes the popup. A stage or camera controller that is absent just skips this step.
    if (_zoomed) {
        IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
        if (CameraController2* rig = stage ? stage->GetCameraController() : nullptr) rig->UnfocusObjects(true);
    }
    BasePopup::OnPressedClosePopup();
}

void BuildingMenuPopup::Reflect(engine::Fields& f) {
    // The base class lists its own fields first. Of each tab, the button and category are listed
    // but not the cards, which ShowTab makes.
    BasePopup::Reflect(f);
    f("_tabInfos", _tabInfos);
    f("_itemTemplate", _itemTemplate);
    f("_contentRoot", _contentRoot);
    f("_scrollRect", _scrollRect);
}

} // namespace game
