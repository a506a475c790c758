// Hints over the camp's objects: the resource that yields an item, a custom object, a building to
// craft in, to build or to upgrade; and the popups those taps open, where the right control lights.
#include <algorithm>
#include <typeinfo>

#include "core/Constants.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/camera/CameraController2.h"
#include "core/popups/BasePopup.h"
#include "core/worldui/HintPointer.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/IGameData.h"
#include "data/items/IItem.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/items/LevelsProfile.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingView.h"
#include "location/CustomObjectBase.h"
#include "location/ICampStage.h"
#include "location/ResourceView.h"
#include "location/Stage3d.h"
#include "story/hints/HintSystem.h"
#include "ui/camp/BuildingInteractionPopup.h"
#include "ui/camp/LocationStage.h"
#include "ui/camp/buildmenu/BuildingMenuPopup.h"
#include "ui/camp/popups/BuildingCraftPopup.h"
#include "ui/camp/popups/BuildingUpgradePopup.h"
#include "ui/camp/popups/SingleCraftBuildingInteractionPopup.h"
#include "ui/meta/MainUiView.h"

namespace game {
namespace {

// The two items for which PrefersToolResources can answer true. SortForItem puts any other item's
// resources in ascending mining-type order, whatever tools the player has made.
constexpr const char* kWood = "id-item-wood1";
constexpr const char* kStone = "id-item-stone1";
constexpr size_t kAxeCount = 1;  // indexes of the created-tools counts, by equipment type
constexpr size_t kPickCount = 2;

// A null root gives an empty vector, so callers can loop over the result without checking whether
// a camp is loaded.
template <class T> std::vector<T*> ComponentsUnder(engine::Transform* root) {
    return root ? root->gameObject().GetComponentsInChildren<T>() : std::vector<T*>{};
}

} // namespace

// ---- where things are

Stage3d* HintSystem::CurrentStage3d() const {
    // Looked up anew on each call instead of being cached, so a change of stage is picked up at
    // once. The result is null when the current stage yields no camp stage, and callers must
    // handle that.
    ICampStage* stage = ICampStage::Of(_gameController ? _gameController->CurStage() : nullptr);
    return stage ? stage->GetStage3d() : nullptr;
}

std::vector<ResourceView*> HintSystem::CampResources() const {
    Stage3d* part = CurrentStage3d();
    return ComponentsUnder<ResourceView>(part ? part->ResourcesRoot() : nullptr);
}

std::vector<BuildingView*> HintSystem::CampBuildings() const {
    Stage3d* part = CurrentStage3d();
    return ComponentsUnder<BuildingView>(part ? part->BuildingsRoot() : nullptr);
}

engine::Vector3 HintSystem::StoragePosition() const {
    // Without a storage building the distances are measured from a default vector, so the sorts
    // below still run and still give a repeatable order.
    IBuilding* storage = _playerLogic ? _playerLogic->GetStorageBuilding() : nullptr;
    return storage ? storage->Transform().position() : engine::Vector3{};
}

void HintSystem::SortNearestToStorage(std::vector<ResourceView*>& resources) const {
    const engine::Vector3 storage = StoragePosition();
    // Squared distances order the same way as real ones and need no square root: 3 and 5 units
    // compare as 9 and 25.
    std::stable_sort(resources.begin(), resources.end(), [storage](ResourceView* a, ResourceView* b) {
        return (a->transform().position() - storage).sqrMagnitude() < (b->transform().position() - storage).sqrMagnitude();
    });
}

bool HintSystem::PrefersToolResources(const ItemProfile& item) const {
    // Once the player has made the tool, the trees and rocks pay better than what lies about.
    const std::vector<int> tools = _playerData ? _playerData->CreatedToolsCounts() : std::vector<int>{};
    // The index is checked because the counts may be shorter than the equipment types. With counts
    // {0, 1}, made(1) is true, while made(2) is false instead of reading past the end.
    auto made = [&tools](size_t index) { return index < tools.size() && tools[index] > 0; };
    return (item.Id() == kWood && made(kAxeCount)) || (item.Id() == kStone && made(kPickCount));
}

void HintSystem::SortForItem(std::vector<ResourceView*>& resources, const ItemProfile& item) const {
    // The distance sort must come first: the stable sort by type below keeps its order within each
    // type. Take type 1 at squared distance 9, type 0 at 25 and type 1 at 4. This call gives 1@4,
    // 1@9, 0@25; the type sort then gives 0@25, 1@4, 1@9, or leaves the list as it is when tools
    // come first.
    SortNearestToStorage(resources);
    const bool toolsFirst = PrefersToolResources(item);
    std::stable_sort(resources.begin(), resources.end(), [toolsFirst](ResourceView* a, ResourceView* b) {
        // Both directions compare strictly, so equal types count as equivalent and keep their
        // nearest-first order. Using >= or <= here would break what the sort requires of its
        // comparison.
        return toolsFirst ? a->MiningType() > b->MiningType() : a->MiningType() < b->MiningType();
    });
}

std::vector<BuildingView*> HintSystem::CraftBuildingsFor(const ItemProfile& item) const {
    std::vector<BuildingView*> found;
    for (BuildingView* b : CampBuildings()) {
        const BuildingProfile* profile = b->BuildingProfile();
        if (profile && profile->IsCraftBuilding() && profile->CanCraftItem(&item)) found.push_back(b);
    }
    // Unlike the resources, these are measured from the world's origin and not from the storage,
    // so moving the storage does not change which building is picked.
    std::stable_sort(found.begin(), found.end(), [](BuildingView* a, BuildingView* b) {
        return a->transform().position().sqrMagnitude() < b->transform().position().sqrMagnitude();
    });
    return found;
}

void HintSystem::PointAt(IHintable& target) {
    // Callers that want the pointer without lighting the bubble skip this method and call
    // AddHintPointer themselves, as ShowUpgradeBuildingHint does.
    target.SetShowInteractionHint(true);
    AddHintPointer(target);
}

// ---- chained popup steps

void HintSystem::AwaitPopup(engine::Disposable& slot, std::function<bool(engine::GameObject&)> step) {
    // One waiting step per slot: a new hint of the same kind replaces the old one.
    slot.Dispose();
    if (!_uiSystem) return;
    // The subscription keeps the slot's address so that it can end itself. The slot therefore has
    // to outlive the wait, which holds for the members passed in here but would not for a local
    // Disposable.
    engine::Disposable* held = &slot;
    slot = _uiSystem->EventPopupOpened().Subscribe([held, step = std::move(step)](const std::string&, engine::GameObject* popup) {
        if (!popup) return;
        // The step answers whether it is done; a popup of another kind leaves it waiting.
        if (step(*popup)) held->Dispose();
    });
}

// ---- resources

ResourceView* HintSystem::ShowResourceOnLocationHint(const ItemProfile* item, std::optional<MiningType> miningType,
                                                     const std::string& resourceTag, bool highlightInBuilding,
                                                     const std::vector<ResourceView*>* ignore, bool dim) {
    // Resources are tried first, and only when none fits does the hint fall back to a building
    // that crafts the item.
    if (!item) return nullptr;
    std::vector<ResourceView*> candidates;
    for (ResourceView* r : CampResources()) {
        if (ignore && std::find(ignore->begin(), ignore->end(), r) != ignore->end()) continue;
        if (!r->CanGetResource(item)) continue;
        // The tag counts only together with a mining type. When no type is given, resourceTag is
        // ignored and resources with any tag are accepted.
        if (miningType && (r->MiningType() != *miningType || r->EntityTag() != resourceTag)) continue;
        candidates.push_back(r);
    }
    // With a fixed mining type all candidates share it, so distance alone decides. Otherwise the
    // types have to be ranked too.
    if (miningType) {
        SortNearestToStorage(candidates);
    } else {
        SortForItem(candidates, *item);
    }
    if (!candidates.empty()) {
        PointAt(*candidates.front());
        return candidates.front();
    }

    // Nothing to gather it from: the building that makes it.
    std::vector<BuildingView*> buildings = CraftBuildingsFor(*item);
    if (buildings.empty()) return nullptr;
    // The dim flag and the item are kept in members and read when the craft popup opens, not now.
    // A later hint that overwrites them changes what this wait will light.
    _showDim = dim;
    PointAt(*buildings.front());
    // A null item still lets the step finish on the first craft popup; it just lights no recipe
    // there.
    _itemProfile = highlightInBuilding ? item : nullptr;
    AwaitPopup(_resourceInBuildingStep, [this](engine::GameObject& popup) {
        auto* craft = popup.GetComponent<BuildingCraftPopup>();
        if (!craft) return false;
        if (_itemProfile) craft->HighlightCraftItemView(_itemProfile, _showDim);
        return true;
    });
    // Null means that no resource was pointed at, even though a building now carries the pointer.
    // Callers cannot use the result to tell whether a hint is showing.
    return nullptr;
}

ResourceView* HintSystem::ShowResourceOnLocationHint(MiningType miningType, const std::vector<ResourceView*>& ignore) {
    std::vector<ResourceView*> candidates;
    for (ResourceView* r : CampResources()) {
        if (r->MiningType() != miningType) continue;
        // Resources already pointed at can be passed in ignore, so repeated calls mark the next
        // nearest one each time, until none is left and null comes back.
        if (std::find(ignore.begin(), ignore.end(), r) != ignore.end()) continue;
        candidates.push_back(r);
    }
    SortNearestToStorage(candidates);
    if (candidates.empty()) return nullptr;
    PointAt(*candidates.front());
    return candidates.front();
}

ResourceView* HintSystem::ShowResourceOnLocationHintFromTags(MiningType miningType, const std::vector<std::string>& tags) {
    std::vector<ResourceView*> candidates;
    for (ResourceView* r : CampResources()) {
        if (r->MiningType() != miningType) continue;
        // An empty tag list matches nothing, so the method then returns null without placing a
        // pointer. Repeated tags have no effect.
        if (std::find(tags.begin(), tags.end(), r->EntityTag()) == tags.end()) continue;
        candidates.push_back(r);
    }
    SortNearestToStorage(candidates);
    if (candidates.empty()) return nullptr;
    PointAt(*candidates.front());
    return candidates.front();
}

// ---- custom objects

void HintSystem::ShowCustomObjectHint(const std::string& customObjectId) {
    Stage3d* part = CurrentStage3d();
    if (!part) return;
    for (CustomObjectBase* object : part->gameObject().GetComponentsInChildren<CustomObjectBase>()) {
        if (object->Id() == customObjectId) {
            PointAt(*object);
            return;
        }
    }
}

void HintSystem::ShowCustomComponentOnLocation(std::type_index componentClass) {
    Stage3d* part = CurrentStage3d();
    if (!part) return;
    std::vector<engine::Component*> found;
    for (engine::Component* c : part->gameObject().GetComponentsInChildren<engine::Component>()) {
        // typeid on the dereferenced component gives its runtime class, and the match is exact: a
        // class derived from the requested one is not found.
        if (std::type_index(typeid(*c)) == componentClass) found.push_back(c);
    }
    const engine::Vector3 storage = StoragePosition();
    std::stable_sort(found.begin(), found.end(), [storage](engine::Component* a, engine::Component* b) {
        const std::string& na = a->gameObject().GetName();
        const std::string& nb = b->gameObject().GetName();
        // The name decides before the distance, so an object named "a1" far away is chosen over
        // "a2" beside the storage. Distance only separates objects with equal names.
        if (na != nb) return na < nb;
        return (a->transform().position() - storage).sqrMagnitude() < (b->transform().position() - storage).sqrMagnitude();
    });
    if (found.empty()) return;
    // The component searched for need not be hintable itself. The pointer goes to the first
    // IHintable on the same object, and if there is none nothing is shown.
    for (engine::Component* c : found.front()->gameObject().GetComponents<engine::Component>()) {
        if (auto* hintable = dynamic_cast<IHintable*>(c)) {
            PointAt(*hintable);
            return;
        }
    }
}

// ---- buildings

void HintSystem::ShowCraftAnyInBuilding(const BuildingProfile* building) {
    if (!building) return;
    for (BuildingView* b : CampBuildings()) {
        // Profiles are compared by address here, while ShowUpgradeBuildingHint compares ids. The
        // caller has to pass the same profile object that the building view holds.
        if (b->IsBuilt() && b->BuildingProfile() == building) {
            PointAt(*b);
            return;
        }
    }
}

void HintSystem::ShowBuildBuildingHint(const BuildingProfile* building, bool dim, std::function<void()> callback) {
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    // On any other stage the method leaves before touching the stored profile and callback, so an
    // earlier pending hint stays as it was.
    if (!dynamic_cast<LocationStage*>(stage)) return;
    auto* mainUi = scene().FindFirst<MainUiView>();
    engine::GameObject* button = mainUi ? mainUi->SetHighlightBuildButtonActive(true) : nullptr;
    if (mainUi) {
        // Pressing the lit button ends the hint as a closing pointer does.
        _buildButtonToken.Dispose();
        // The earlier token is dropped first, so after repeated hints one press raises the event
        // once and not once per hint.
        _buildButtonToken = mainUi->OnBuildButtonClicked.Subscribe([this] { _onHintPointerClosed.Invoke(); });
    }
    _buildingProfile = building;
    _callback = std::move(callback);
    if (dim && button) {
        _showDim = true;
        ActivateHintDimButton(button, true);
    }
    // The wait is set up even if no main UI or button was found, so the entry still lights when
    // the menu opens some other way. The callback runs after the highlight, and only for the first
    // menu that opens.
    AwaitPopup(_buildingMenuStep, [this](engine::GameObject& popup) {
        auto* menu = popup.GetComponent<BuildingMenuPopup>();
        if (!menu) return false;
        menu->HighlightBuildingItemView(_buildingProfile);
        if (_callback) _callback();
        return true;
    });
}

void HintSystem::ShowUpgradeBuildingHint(const BuildingProfile* building, std::function<void()> callback) {
    if (!building) return;
    BuildingView* target = nullptr;
    for (BuildingView* b : CampBuildings()) {
        const BuildingProfile* profile = b->BuildingProfile();
        if (profile && profile->Id() == building->Id()) {
            target = b;
            break;
        }
    }
    if (!target) return;
    // Only the pointer is placed, without the flag PointAt sets, because the step below lights the
    // bubble's upgrade button itself.
    AddHintPointer(*target);
    _buildingProfile = building;
    _callback = std::move(callback);
    AwaitPopup(_upgradeStep, [this](engine::GameObject& popup) {
        // Whichever building's bubble opens next lights its upgrade button.
        auto* bubble = popup.GetComponent<BuildingInteractionPopup>();
        if (!bubble) return false;
        bubble->HighlightUpgradeButton(true);
        // The second wait needs its own slot. When this step answers true, AwaitPopup disposes
        // _upgradeStep, and a wait stored there would be dropped before the upgrade popup could
        // open.
        AwaitPopup(_upgradeStep2, [this](engine::GameObject& next) {
            auto* upgrade = next.GetComponent<BuildingUpgradePopup>();
            if (!upgrade) return false;
            upgrade->HighlightUpgradeButton(true);
            if (_callback) _callback();
            return true;
        });
        return true;
    });
}

// ---- where a missing resource comes from

void HintSystem::MoveCameraTo(engine::Vector3 position) {
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    // With no stage or no camera controller the camera stays where it is, and the hint goes on
    // without it.
    if (CameraController2* rig = stage ? stage->GetCameraController() : nullptr) rig->SetCameraPosition(position, false);
}

void HintSystem::CloseOpenedCraftPopup() {
    if (!_uiSystem) return;
    for (BasePopup* popup : _uiSystem->GetOpenedPopups()) {
        if (auto* craft = dynamic_cast<BuildingCraftPopup*>(popup)) {
            // This has to be set before the popup is closed, since closing is when it takes
            // effect. Returning right after the close also avoids walking on through a list of
            // popups that the close may have changed.
            craft->SetUnfocusOnClose(false);  // the camera stays for the next pointer
            craft->OnPressedClosePopup();
            return;
        }
    }
}

void HintSystem::ShowHintedResource(const ItemPtr& resourceItem) {
    const ItemProfile* item = resourceItem ? resourceItem->ItemProfile() : nullptr;
    if (!item) return;
    // A craftable item leaves the method inside this block on every path, so it is never looked
    // for among the camp's resources, even if one could yield it.
    if (item->IsCraftable()) {
        BuildingView* maker = nullptr;
        for (BuildingView* b : CampBuildings()) {
            const BuildingProfile* profile = b->BuildingProfile();
            if (profile && profile->CanCraftItem(item)) {
                maker = b;
                break;
            }
        }
        if (!maker) {
            // The camp lacks the building that makes it: the build menu with that building, and
            // once one is picked, what its first level costs is hinted in turn.
            const BuildingProfile* design = DesignBuildingThatCrafts(*item);
            if (!design) return;
            CloseOpenedCraftPopup();
            BuildingMenuPopup* menu = OpenBuildMenuAt(*design);
            if (!menu) return;
            // The menu's subscription may fire after this system is gone, so it holds a Ref and
            // tests it instead of capturing this.
            engine::Ref<HintSystem> self(this);
            menu->OnBuildBuilding
                .Subscribe([self](BuildingMenuPopup*, const BuildingProfile* chosen) {
                    HintSystem* hints = self.Get();
                    if (!hints || !chosen || !hints->_gameData || !hints->_playerData) return;
                    auto unlocked = hints->_gameData->GetBuildingUnlockedInfo(chosen->Id(), hints->_playerData->Level().Value());
                    if (!unlocked) return;
                    const auto& levels = chosen->BuildingLevels();
                    // A negative level counts as the first row, and a level past the end gives no
                    // hint. With three rows, -1 reads row 0, 2 reads the last row, and 3 is
                    // skipped.
                    const size_t row = static_cast<size_t>(std::max(unlocked->BuildingLevel(), 0));
                    if (row < levels.size()) hints->ShowNoResourcesHint(NewItemsFrom(levels[row].Price()), nullptr);
                })
                .AddTo(menu->gameObject());
            // Raised only after the entry is lit and the pick is subscribed to, so listeners
            // receive a menu that is already prepared.
            _onBuildingMenuOpened.Invoke(menu);
            return;
        }
        if (!_gameFactory) return;
        auto* popup = dynamic_cast<BuildingPopup*>(_gameFactory->CreatePopupForBuilding(*maker, false));
        if (auto* craft = dynamic_cast<BuildingCraftPopup*>(popup)) {
            craft->HighlightCraftItemView(item, false);
            // The ingredients of the recipe picked are hinted in turn.
            engine::Ref<HintSystem> self(this);
            craft->OnCraftSelected
                .Subscribe([self](const CraftRecipe* recipe) {
                    if (self && recipe) self->ShowNoResourcesHint(recipe->Ingredients(), nullptr);
                })
                .AddTo(craft->gameObject());
        }
        // Building popups of other kinds are announced too; only a craft popup gets the lit recipe
        // and the follow-up hint.
        if (popup) _onBuildingPopupOpened.Invoke(popup, maker);
        return;
    }

    std::vector<ResourceView*> candidates;
    for (ResourceView* r : CampResources()) {
        if (r->CanGetResource(item)) candidates.push_back(r);
    }
    if (!candidates.empty()) {
        CloseOpenedCraftPopup();
        // The sort comes before the camera move because both the camera and the pointer use the
        // front candidate and must agree on it.
        SortForItem(candidates, *item);
        MoveCameraTo(candidates.front()->transform().position());
        AddHintPointer(*candidates.front());
        return;
    }
    std::vector<BuildingView*> buildings = CraftBuildingsFor(*item);
    if (buildings.empty()) return;
    PointAt(*buildings.front());
    // The step captures the item itself and not _itemProfile, so a later hint that overwrites that
    // member cannot change which recipe is lit here. The profile must stay alive until the popup
    // opens.
    AwaitPopup(_hintedResourceStep, [item](engine::GameObject& popup) {
        auto* craft = popup.GetComponent<BuildingCraftPopup>();
        if (!craft) return false;
        craft->HighlightCraftItemView(item, false);
        return true;
    });
    MoveCameraTo(buildings.front()->transform().position());
}

const BuildingProfile* HintSystem::DesignBuildingThatCrafts(const ItemProfile& item) const {
    if (!_gameData) return nullptr;
    // The first match in the game data's order wins. Whether the player has unlocked that building
    // is not tested here.
    for (const BuildingProfile* profile : _gameData->Buildings()) {
        if (profile && profile->CanCraftItem(&item)) return profile;
    }
    return nullptr;
}

BuildingMenuPopup* HintSystem::OpenBuildMenuAt(const BuildingProfile& building) {
    if (!_uiSystem) return nullptr;
    bool craftOpen = false;
    // Read before the menu is opened, so it describes the screen the player came from.
    for (BasePopup* popup : _uiSystem->GetOpenedPopups()) craftOpen |= dynamic_cast<BuildingCraftPopup*>(popup) != nullptr;
    auto* menu = _uiSystem->OpenPopup<BuildingMenuPopup>(Constants::BUILDING_MENU_POPUP);
    if (!menu) return nullptr;
    // Opened over a craft popup the camera is zoomed onto its building, and the menu knows it.
    menu->Setup(PopupArgs{craftOpen});
    menu->HighlightBuildingItemView(&building);
    return menu;
}

void HintSystem::ShowWhereItemIsMade(const ItemProfile& item) {
    BuildingView* maker = nullptr;
    for (BuildingView* b : CampBuildings()) {
        const BuildingProfile* profile = b->BuildingProfile();
        // Only a finished building counts here, so one still under construction leads to the build
        // menu below.
        if (b->IsBuilt() && profile && profile->CanCraftItem(&item)) {
            maker = b;
            break;
        }
    }
    if (maker && _gameFactory) {
        auto* popup = dynamic_cast<BuildingPopup*>(_gameFactory->CreatePopupForBuilding(*maker, false));
        if (auto* bubble = dynamic_cast<SingleCraftBuildingInteractionPopup*>(popup)) {
            // A one-recipe building has only its bubble: the camera goes there and points at it.
            bubble->SetCameraOnBuilding();
            // The bubble is closed before PointAt sets its flag, so the flag is left for the
            // bubble the player opens by tapping the building.
            bubble->OnPressedClosePopup();
            PointAt(*maker);
        } else if (auto* craft = dynamic_cast<BuildingCraftPopup*>(popup)) {
            craft->HighlightCraftItemView(&item, false);
        }
        if (popup) _onBuildingPopupOpened.Invoke(popup, maker);
        return;
    }
    // A maker exists but there is no factory to open its popup. Stopping here keeps the hint from
    // offering to build what already stands.
    if (maker) return;
    if (const BuildingProfile* design = DesignBuildingThatCrafts(item)) {
        if (BuildingMenuPopup* menu = OpenBuildMenuAt(*design)) _onBuildingMenuOpened.Invoke(menu);
    }
}

} // namespace game
