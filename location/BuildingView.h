#pragma once
#include <string>
#include <vector>

#include "characters/CraftingType.h"
#include "core/IBuildingView.h"
#include "core/IHintable.h"
#include "core/ISelectable.h"
#include "data/orders/IOrderTargets.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "location/IEntityTag.h"
#include "location/IEntityWithDynamicTitle.h"

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BasePopup;
class BuildingAction;
class BuildingData;
class HintPointer;
class ICharacterView;
class IGameData;
class PlaceableObject;

// One building of the camp: its profile, id and level, a look per level, the construction site
// shown while it is built or upgraded, the look it has while it works, where its builder and its
// crafter stand, and its placement ghost while it is placed or moved.
class BuildingView : public engine::Component,
                     public IBuildingView,
                     public IBuildingOrderView,
                     public ISelectable,
                     public IHintable,
                     public IEntityTag,
                     public IEntityWithDynamicTitle,
                     public IBuildingRecordView {
public:
    static constexpr std::string_view kCraftPointName = "CraftPoint";
    static constexpr float kUpgradeEffectSeconds = 2.f;
    static constexpr double kVfxHideDelay = 1.0;

    // Set by the hint system: the building's next bubble is highlighted, then the flag clears.
    bool showInteractionHint = false;

    // set-up
    // From the factory: built or not, at that level; a non-empty id becomes the building's.
    void Setup(int level, bool isBuilt, const std::string& bId) override;
    // From a saved record: place, rotation, may-move flag, level and id.
    void SetupFromData(const BuildingData& b) override;
    // Takes only the record's id.
    void Setup(const BuildingData& b);
    void SetLevel(int level);
    // Shows the look of that level (the highest there is when the level has none of its own).
    void ShowLevel(int level);

    // construction and upgrade
    void SetBuildingProcessView(bool visible, bool withVFX) override;
    void SetBuildingProcessVfxVisible(bool visible);
    void SetBuilt(bool isBuilt) override;
    // The next level's look and level + 1; with the effect the construction site shows for 2 s.
    void Upgrade(bool withUpgradeEffect);
    void DeactivateBuildingProcessVfx();
    void DeactivateBuildingProcessCollider();
    void ClearBuildingProcessPopup();

    // working look
    // A healing building works only while it has a patient.
    void SetBuildingActionActive(bool isActive);
    void SetCraftActionActive(ICharacterView* character, bool active) override;

    // placement
    // Adds a move ghost to the building and returns it.
    PlaceableObject* CreatePlaceable();
    void OnPlaced();
    PlaceableObject* Placeable() const { return _placeable.Get(); }

    // surroundings
    // Destroys the small resources that may be cleared away under the footprint, grown by the
    // additions (in cells).
    void ClearNearSmallResources(float sizeAdditionX, float sizeAdditionZ) override;
    void ClearNearSmallResources(int width, int depth) override {
        ClearNearSmallResources(static_cast<float>(width), static_cast<float>(depth));
    }
    void DisableObstacle();
    void DestroyAfter(float seconds) override;

    // IBuilding
    const std::string& Id() const override { return _id; }
    int Level() const override { return _level; }
    const game::BuildingProfile* BuildingProfile() const override;
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return _buildingPopupPath; }
    bool IsEnabledToMove() const override { return _isEnableToMove; }
    void SetIsEnabledToMove(bool value) { _isEnableToMove = value; }

    // IBuildingOrderView and the crafting order's view
    engine::Transform* BuildingTransform() const override { return &transform(); }
    engine::Transform* BuildPoint() const override { return _buildPoint.Get(); }
    // The current look's "CraftPoint", else the building's own.
    engine::Transform* CraftPoint() const;

    // IBuildingView
    void SetBuildingProcessPopup(BasePopup* popup) override;
    BasePopup* BuildingProcessPopup() const { return _buildingProcessPopup.Get(); }

    // ISelectable
    const engine::SpriteRef& InteractionSprite() const override { return _objectInteractionIcon; }
    // Removes the hint pointer.
    void Select() override;
    void Deselect() override {}

    // IHintable
    engine::Transform* PointerPoint() override { return &transform(); }
    bool ShowInteractionHint() const override { return showInteractionHint; }
    void SetShowInteractionHint(bool value) override { showInteractionHint = value; }
    void SetHintPointer(HintPointer* pointer) override;
    void RemoveHintPointer() override;

    // IEntityTag, IEntityWithDynamicTitle
    const std::string& EntityTag() const override { return _entityTag; }
    const std::string& DynamicTitleTextId() const override;

    // derived values
    engine::GameObject* CurrentLevelVisual() const;
    bool CanBeUpgraded() const;
    bool IsInPlacingProcess() const override;
    bool IsInBuildingProcess() const;
    BuildingAction* BuildingCraftAction() const;
    IBuildingAction* BuildingCraftAction() override;
    bool IsBuilt() const override { return _isBuilt; }
    IBuilding& RecordedBuilding() override { return *this; }
    bool IsComplexVisual() const { return _isComplexVisual; }
    const std::vector<engine::Ref<engine::GameObject>>& UpgradeLevels() const { return _upgradeLevels; }
    engine::GameObject* BuildingActionObject() const { return _buildingActionObject.Get(); }
    engine::GameObject* BuildingProcessObject() const { return _buildingProcessObject.Get(); }
    engine::GameObject* BuildingProcessVfx() const { return _buildingProcessVfx.Get(); }
    engine::Collider* HitCollider() const { return _hitCollider.Get(); }
    engine::Collider* BuildingProcessCollider() const { return _buildingProcessCollider.Get(); }
    const engine::SpriteRef& CraftOverrideIcon() const { return _craftOverrideIcon; }
    game::CraftingType CraftingType() const { return _craftingType; }
    float InteractionIconSize() const { return _interactionIconSize; }
    bool UseObjectInteractionPopup() const { return _useObjectInteractionPopup; }

    // services (the composition root's; tests hand their own)
    void Inject();
    void SetServices(IGameData* gameData);

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void ResolveProfile();
    void RemoveGhostComponents();
    void RegisterCells();

    engine::Ref<BasePopup> _buildingProcessPopup;
    std::string _buildingProfileId;
    mutable const game::BuildingProfile* _buildingProfile = nullptr;
    std::string _id;
    std::string _entityTag;
    engine::Ref<engine::GameObject> _selectionMark;   // kept for the scene data; nothing shows it
    int _level = 0;
    std::vector<engine::Ref<engine::GameObject>> _upgradeLevels;
    engine::Ref<engine::Collider> _buildingProcessCollider;
    engine::Ref<engine::Collider> _hitCollider;
    engine::Ref<engine::GameObject> _buildingActionObject;
    engine::Ref<engine::GameObject> _buildingProcessObject;
    engine::Ref<engine::GameObject> _buildingProcessVfx;
    std::string _buildingPopupPath;
    engine::Ref<engine::Transform> _craftPoint;
    engine::Ref<engine::Transform> _buildPoint;
    bool _useObjectInteractionPopup = false;
    engine::SpriteRef _objectInteractionIcon;
    engine::SpriteRef _craftOverrideIcon;
    float _interactionIconSize = 180.f;
    bool _isActionObjectAfterBuiltActive = true;
    game::CraftingType _craftingType = game::CraftingType::None;
    bool _isComplexVisual = false;
    bool _isEnableToMove = true;
    bool _isBuilt = true;
    engine::Ref<PlaceableObject> _placeable;
    engine::Ref<HintPointer> _hintPointer;

    IGameData* _gameData = nullptr;
    bool _servicesGiven = false;
};

} // namespace game
