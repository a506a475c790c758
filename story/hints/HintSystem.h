#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "story/IHintSystem.h"

namespace engine {
class Canvas;
class GraphicRaycaster;
} // namespace engine

namespace game {

class HintPopup;
class IGameController;
class IGameData;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class ScreenPointerController;
class Storage;

// The scene service behind IHintSystem: tracks the hint pointers and their screen-edge pointers,
// and raises controls above the hint dim. It does no periodic work; its callers drive it.
class HintSystem : public engine::Component, public IHintSystem {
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
    void ShowCharacterMapHealHint(const CharacterProfile* characterProfile, ChoiceCallback callback) override;

    // engine
    void Inject();
    void OnStart() override { Inject(); }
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
};

} // namespace game
