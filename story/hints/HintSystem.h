#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/hints/IHintSystem.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "story/quests/IQuestHints.h"

namespace engine {
class Button;
class Canvas;
class GraphicRaycaster;
} // namespace engine

namespace game {

class CharacterEquipmentItemView;
class CharacterPopup;
class HintPopup;
class Stage3d;
class IGameController;
class IGameData;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class ScreenPointerController;
class Storage;

// The scene service behind IHintSystem: tracks the hint pointers and their screen-edge pointers,
// and raises controls above the hint dim. It also answers the quests' pointing hints over the
// camp's objects and characters, following the popups the player opens from them. It does no
// periodic work; its callers drive it.
class HintSystem : public engine::Component, public IHintSystem, public IQuestHints {
public:
    // events
    engine::Event<BuildingMenuPopup*>& OnBuildingMenuOpened() override { return _onBuildingMenuOpened; }
    engine::Event<BuildingPopup*, BuildingView*>& OnBuildingPopupOpened() override { return _onBuildingPopupOpened; }
    engine::Event<>& OnHintPointerClosed() override { return _onHintPointerClosed; }

    // the dim
    engine::CanvasGroup* HintDim() const override { return _hintDim.Get(); }
    void ActivateHintDimButton(engine::GameObject* btnObj, bool activate) override;
    // Raises any element above the dim (or lowers it); with includeDim the dim fades in or out too.
    void ActivateHintDim(engine::GameObject* obj, bool activate, bool includeDim);

    // pointers
    HintPointer* AddHintPointer(IHintable& hintable) override;
    HintPointer* AddHintPointer(engine::Transform& target) override;
    void ClearAllHintPointers() override;
    void RemoveHintPointer(HintPointer* hintPointer, engine::Transform* target) override;
    std::vector<HintPointer*> GetActiveHintPointers() const override;
    ScreenPointer* GetScreenPointer(engine::Transform& target) const override;

    // hint popups for what is missing
    void ShowNoEquipmentHint(const EquipmentItemProfile* equipmentItemProfile, ChoiceCallback callback) override;
    void ShowNoWeaponHint(const CharacterProfile* characterProfile, const BattleWeaponItemProfile* brokenWeaponProfile,
                          ChoiceCallback callback) override;
    void ShowNoItemHint(const ItemProfile* itemProfile, ItemChoiceCallback callback, std::string charId) override;
    void ShowNoItemHint(EquipmentType equipmentType, ItemChoiceCallback callback, std::string charId) override;
    void ShowNoResourcesHint(const std::vector<ItemPtr>& resources, ChoiceCallback callback) override;
    void ShowNoResourcesHintForCastleRepair(const ItemPtr& resource, ChoiceCallback callback) override;
    void ShowCharacterHealHint(CharacterView* characterView, std::function<void()> callback) override;
    void ShowCharacterMapHealHint(const CharacterProfile* characterProfile, ChoiceCallback callback) override;

    // the quests' hints: navigation buttons and the adventure map (nothing to point at yet)
    void ShowMapButtonHint(bool show, bool dim) override;
    void ShowCampButtonHint(bool show, bool dim) override;
    bool ShowMapPoiHint(const std::string& poiId) override;
    bool ShowMapPoiNearestEnemy() override;
    engine::Transform* ShowTaggedMapTile(const std::string& tag) override;
    engine::Transform* ShowMapTileNearestWithPoint(engine::Vector3 point) override;
    bool ShowNearestMapTile(LocationResourceType tileType, float maxDist) override;

    // camp objects
    ResourceView* ShowResourceOnLocationHint(const ItemProfile* item, std::optional<MiningType> miningType,
                                             const std::string& resourceTag, bool highlightInBuilding,
                                             const std::vector<ResourceView*>* ignore, bool dim) override;
    ResourceView* ShowResourceOnLocationHint(MiningType miningType, const std::vector<ResourceView*>& ignore) override;
    ResourceView* ShowResourceOnLocationHintFromTags(MiningType miningType, const std::vector<std::string>& tags) override;
    void ShowCustomComponentOnLocation(std::type_index componentClass) override;
    void ShowCustomObjectHint(const std::string& customObjectId) override;
    void ShowCraftAnyInBuilding(const BuildingProfile* building) override;
    void ShowBuildBuildingHint(const BuildingProfile* building, bool dim, std::function<void()> callback) override;
    void ShowUpgradeBuildingHint(const BuildingProfile* building, std::function<void()> callback) override;

    // characters
    void ShowCharacterEquipHint(const EquipmentItemProfile* item, bool dim, std::function<void()> callback,
                                bool clearOtherPointers) override;
    void ShowCharacterEquipHint(const EquipmentItemProfile* item, const std::string& characterId, bool dim,
                                bool highlightExactItem, std::function<void()> callback, bool clearOtherPointers) override;
    void ShowFeedHint(const std::string& characterId, bool dim, std::function<void()> callback) override;
    bool ShowFeedingFirstItemHint(bool dim, std::function<void()> callback) override;
    void ShowHealHint(BuildingView* building, const std::string& characterId, bool dim, std::function<void()> callback) override;
    void ShowCharacterHealHintByBuilding(CharacterView* character, std::function<void()> callback) override;

    // engine
    void Inject();
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    // A tracked pointer and the transform its screen-edge pointer follows.
    struct ActiveHint {
        engine::Ref<HintPointer> pointer;
        engine::Ref<engine::Transform> target;
        bool linked = false;  // made for an IHintable (not a bare transform)
    };
    // What raising an element above the dim added or changed, so lowering it undoes only that.
    struct RaisedElement {
        engine::Ref<engine::Canvas> canvas;
        engine::Ref<engine::GraphicRaycaster> raycaster;
        bool addedCanvas = false;
        bool addedRaycaster = false;
        bool overrideSorting = false;  // the canvas's own settings before the raise
        int sortingOrder = 0;
    };

    HintPointer* CreatePointer(engine::Transform& target);
    void OnHintPointerClose(HintPointer* pointer);
    void Untrack(const HintPointer* pointer);
    void RemoveScreenPointer(const engine::Ref<engine::Transform>& target);
    void RaiseAboveDim(engine::GameObject& obj);
    void LowerFromDim(engine::GameObject& obj);
    void FadeDimIn();
    void FadeDimOut();
    int DimSortingOrder() const;

    // where the camp's things are
    Stage3d* CurrentStage3d() const;
    std::vector<ResourceView*> CampResources() const;
    std::vector<BuildingView*> CampBuildings() const;
    std::vector<CharacterView*> CampCharacters() const;
    CharacterView* CampCharacter(const std::string& characterId) const;
    CharacterPopup* OpenCharacterPopupOf(const CharacterView& character) const;
    engine::Vector3 StoragePosition() const;
    // Nearest to the storage first; equal distances keep the scene's order.
    void SortNearestToStorage(std::vector<ResourceView*>& resources) const;
    // By mining type (tool resources first once the player has made the tool), then nearest.
    void SortForItem(std::vector<ResourceView*>& resources, const ItemProfile& item) const;
    bool PrefersToolResources(const ItemProfile& item) const;
    // The craft buildings that make the item, nearest the world's origin first.
    std::vector<BuildingView*> CraftBuildingsFor(const ItemProfile& item) const;
    // The pointer, and the flag that lights the target's next interaction bubble.
    void PointAt(IHintable& target);
    // Runs `step` on each popup that opens until it answers true; a new wait in the slot replaces it.
    void AwaitPopup(engine::Disposable& slot, std::function<bool(engine::GameObject&)> step);
    void AwaitEquipPopup();
    // The action of a no-resource hint: the resource to gather, or the building that makes it.
    void ShowHintedResource(const ItemPtr& resourceItem);
    void CloseOpenedCraftPopup();
    // The action of an item hint: the built building that makes the item (its craft popup with
    // the recipe lit, or a pointer when it has only a bubble), else the build menu with the
    // building that would make it.
    void ShowWhereItemIsMade(const ItemProfile& item);
    // The build menu opened by a hint with that building's entry lit; none when it cannot open.
    BuildingMenuPopup* OpenBuildMenuAt(const BuildingProfile& building);
    const BuildingProfile* DesignBuildingThatCrafts(const ItemProfile& item) const;
    // The action of a no-equipment hint once the tool lies in the storage: the first camp
    // character's card, the slot lit.
    void ShowEquipmentSlotOfFirstCharacter(const EquipmentItemProfile& item);
    bool StorageHoldsEquipmentOfType(EquipmentType type) const;
    void MoveCameraTo(engine::Vector3 position);
    void OnEquipHintPopup(CharacterPopup& card);
    void OnSelectHighlightedTab(engine::Button* tabButton);
    void HighlightItemSlot();

    HintPopup* OpenHintPopup();
    // The one-resource hint: the missing amount (needed minus held) for its price.
    HintPopup* ShowNoResourceHintFor(const ItemPtr& resourceItem, ChoiceCallback callback);
    // Buys `item` for `price` into the default storage: the storage is checked before paying and
    // again when the coins are taken (the shop may have stood between); a full storage takes no
    // coins and says so a second later.
    void BuyItem(ItemPtr item, int price, std::function<void(const ItemPtr&)> onBought, std::function<void()> onShort);
    void BuyOnePiece(const ItemProfile& profile, std::function<void(const ItemPtr&)> onBought, std::function<void()> onShort);
    void ShowStorageIsFull();
    void ShowInfo(const char* textId);
    // The action of the camp heal hint: the medical tent's popup with its add button lit.
    void OpenMedicalTentForHealing();
    Storage* DefaultStorage() const;

    engine::Ref<ScreenPointerController> _screenPointerController;
    engine::Ref<engine::CanvasGroup> _hintDim;
    IGameFactory* _gameFactory = nullptr;
    IUISystem* _uiSystem = nullptr;
    IGameController* _gameController = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    IPlayerData* _playerData = nullptr;
    IGameData* _gameData = nullptr;

    engine::Event<BuildingMenuPopup*> _onBuildingMenuOpened;
    engine::Event<BuildingPopup*, BuildingView*> _onBuildingPopupOpened;
    engine::Event<> _onHintPointerClosed;

    std::vector<ActiveHint> _activeHints;  // in creation order
    engine::Ref<engine::GameObject> activatedDimObj;
    std::map<uint64_t, RaisedElement> _raised;  // by the raised object's instance id
    engine::Ref<HintPopup> _noResourcePopup;    // the last no-resource hint

    // The pending tutorial: a later hint overwrites what an earlier one left.
    const BuildingProfile* _buildingProfile = nullptr;
    const ItemProfile* _itemProfile = nullptr;
    const EquipmentItemProfile* _equipmentItemProfile = nullptr;
    bool _showDim = false;
    bool _clearOtherPointers = false;
    bool _highlightExactItem = true;
    std::string _healCharacterSelectionId;
    std::function<void()> _callback;
    engine::Ref<CharacterPopup> _characterPopup;
    engine::Ref<CharacterEquipmentItemView> _itemView;
    engine::Ref<engine::GameObject> _addButton;
    int _tabIndex = 0;
    // The steps waiting for their popups, one per kind.
    engine::Disposable _resourceInBuildingStep, _buildingMenuStep, _upgradeStep, _upgradeStep2;
    engine::Disposable _equipStep, _equipItemsStep, _healStep, _healCharactersStep;
    engine::Disposable _healByBuildingStep, _healByBuildingStep2, _feedStep, _hintedResourceStep;
    engine::Disposable _buildButtonToken;
    engine::Disposable _mapButtonToken, _campButtonToken;  // the lit navigation buttons' presses
};

} // namespace game
