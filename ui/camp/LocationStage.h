#pragma once
#include <string>

#include "core/popups/ICampUi.h"
#include "engine/scene/Ref.h"
#include "location/StageBase.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class CustomObjectBase;
class BuildingPopup;
class CraftRecipe;
class BuildingMenuPopup;
class BuildingProfile;
class BuildingView;
class IBuilding;
class ICharacterView;
class ICustomObjectView;
class IGameController;
enum class LocationStartParamT;
class IHintSystem;
class IHintable;
class IObjectInteractionPopup;
class MainUiView;
class IOrder2;
class ResourceView;

// The camp stage's UI half: it turns the camp's tap selection into one open interaction bubble at
// a time, a tap on that bubble into a work order (or a hint when a tool is missing), and shows or
// hides the camp's head-up display for scenario steps, cutscenes and dialogues.
class LocationStage : public StageBase, public ICampUi {
public:
    static constexpr float kTopRowFadeSeconds = 0.25f;
    static constexpr float kUiFadeSeconds = 0.2f;
    static constexpr const char* kTopRowName = "TopRow";
    // Frames the characters' views get to settle before the camera looks for one.
    static constexpr int kFocusDelayFrames = 10;

    void StartStage() override;
    void Activate(bool activate) override;

    // selection
    void OnCharacterSelected(ICharacterView* character);
    void OnResourceSelected(ResourceView* resource);
    void OnBuildingSelected(IBuilding* building);
    // A camp object's state bubble; one already in an order selects that order instead.
    void OnCustomObjectSelected(ICustomObjectView* customObject);
    // The repaired van's own bubble (its upgrade), offered even while an order works on the van.
    void OnRepairedVanSelected(ICustomObjectView* van);
    void DeselectAll();
    // The mining order for a resource; false when the player service refused it.
    bool CreateOrderFor(ResourceView* resource);
    // The building order (upgrade: the next level's, once the stock holds its price, else the
    // no-resources hint); false when none was made.
    bool CreateOrderFor(IBuilding* building, bool upgrade);
    // The crafting order of that recipe at the building; null when the player service refused it.
    IOrder2* CreateCraftOrderFor(IBuilding* building, const CraftRecipe* recipe);

    // building popups
    // A building popup that the camp or a hint opened: a craft popup's chosen recipe becomes a
    // crafting order (or the hint for the missing tool or items). Other popups get nothing.
    void SetBuildingPopup(BuildingPopup* popup, IBuilding* building);
    // The building bubble's buttons.
    void OnBuildingCraftPressed(IBuilding* building);
    void OnBuildingUpgradePressed(IBuilding* building);
    void OnBuildingMovePressed(IBuilding* building);
    // The head-up display's storage button: the storage building's popup.
    void OnStorageButtonClicked();

    // The van takes the player out only once it is repaired.
    void OpenAdventureMapIfCan();

    // build flow
    // A building picked in the build menu: a hint when the storage cannot pay for it, a notice
    // when every order slot is busy, else the menu closes and the building's ghost is placed; the
    // building order starts when the player confirms the place.
    void BuildBuilding(BuildingMenuPopup* popup, const BuildingProfile* buildingProfile);
    // The menu's picks go to BuildBuilding.
    void SetBuildingMenu(BuildingMenuPopup* menu);
    // The build menu, opened as the head-up display's build button does.
    BuildingMenuPopup* OpenBuildingMenu();
    // The building order (or the upgrade order) of a building; false when none was made.
    bool CreateOrderFor(BuildingView* building, bool upgrade);

    // display control
    void SetUiVisible(bool isVisible) override;
    void SetOrdersPanelVisible(bool isVisible);
    void SetInteractionsEnabled(bool enable);

    // The bubble now open and the object it stands over (none when closed).
    IObjectInteractionPopup* OpenBubble() const;
    engine::Transform* OpenBubbleTarget() const { return _bubbleTarget.Get(); }
    ICharacterView* SelectedCharacter() const;
    MainUiView* GetMainUiView() const { return _mainUiView.Get(); }

    // services; tests hand their own instead of the injected ones
    void SetServices(IPlayerData* playerData, IPlayerLogic* playerLogic, IGameFactory* gameFactory,
                     IHintSystem* hintSystem, IGameController* gameController);

    void OnActivate() override;
    void Reflect(engine::Fields& f) override;

private:
    void InjectOwn();
    void DiscardObjectInteraction();
    bool BubbleIsOn(const engine::Transform& target) const;
    void ActAsBubbleTap();
    void KeepBubble(IObjectInteractionPopup* bubble, engine::Transform& target);
    void KeepBubble(engine::Component* bubble, engine::Transform& target);
    // The camp object's bubble (or popup) kept as the open one, lit up when a hint asked for it.
    void KeepCustomObjectBubble(engine::Component* bubble, CustomObjectBase& object);
    // True when the object is in an order: that order is selected and the bubble closed.
    bool SelectOrderOf(const engine::Transform& target);
    // A hint asked for the object's next bubble: the open one lights up, and the ask is used.
    void ShowInteractionHint(IHintable* hintable);
    void ResourceAction(ResourceView* resource);
    void FocusOnCharacter(LocationStartParamT param);
    void FadeGroup(engine::CanvasGroup* group, bool isVisible, float seconds);
    void OnCraftSelected(engine::Ref<BuildingPopup> popup, engine::Ref<engine::Object> building, const CraftRecipe* recipe,
                         float zoomBefore);

    engine::Ref<IHintSystem> _hintSystem;
    engine::Ref<IGameController> _gameController;
    bool _servicesGiven = false;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::CanvasGroup> _topRowCanvasGroup;
    engine::Ref<engine::CanvasGroup> _ordersPanel;
    engine::Ref<MainUiView> _mainUiView;
    engine::Ref<engine::Object> _selectedCharacter;
    engine::Ref<engine::GameObject> _objectInteractionPopup;
    engine::Ref<engine::Transform> _bubbleTarget;
    bool skipFirstEnable = true;
    bool _subscribed = false;
    bool _hintPopupsSubscribed = false;
    bool _hintMenuSubscribed = false;
};

} // namespace game
