/*
 * Runs the camp screen: taps reported by the object selector open one tracked bubble, and what the
 * player picks there becomes an order, a popup or a building move. StartStage wires the selector,
 * the head-up display and the hint system; the tap handlers then compare their target with the
 * bubble's, acting on a repeat tap and otherwise discarding the old bubble. The popup and its
 * target are set and cleared as a pair. Orders are asked of the player logic after tool, stock or
 * slot checks. Callbacks given to the factory, the hint system and the 3D stage hold engine::Ref
 * handles, as they may run much later.
 */
#include "ui/camp/LocationStage.h"

#include <any>
#include <vector>

#include "characters/CharacterView.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/ICharacterStatusPopup.h"
#include "core/ICharacterView.h"
#include "core/ICustomObjectPopup.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IHintable.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/analytics/CommonEvent.h"
#include "core/camera/CameraController2.h"
#include "core/popups/BasePopup.h"
#include "data/hints/IHintSystem.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "location/BuildingView.h"
#include "location/CustomObjectBase.h"
#include "location/CustomObjectVan.h"
#include "location/ObjectSelectorLocation.h"
#include "location/ResourceView.h"
#include "location/Stage3d.h"
#include "ui/camp/BuildingInteractionPopup.h"
#include "ui/camp/buildmenu/BuildingMenuPopup.h"
#include "ui/camp/popups/BuildingCraftPopup.h"
#include "ui/camp/popups/BuildingProcessPopup.h"
#include "ui/camp/popups/BuildingUpgradePopup.h"
#include "ui/camp/popups/SingleCraftBuildingInteractionPopup.h"
#include "ui/meta/MainUiView.h"

namespace game {

namespace {

constexpr const char* kFixVanToTravelTextId = "text-id-fix-van-to-travel";
constexpr const char* kBuildingUpgradePopupPath = "UI/Popups/BuildingUpgradePopup";
constexpr const char* kOrderPanelIsFullTextId = "text-id-info-order-panel-is-full";
constexpr int kStageGraphRescanFrames = 5;

// Gives null when either pointer is null, so a caller can pass an interface pointer with the
// result of its cast and test one answer. The object is untyped because it is only compared with
// null.
engine::Transform* TransformOf(const void* object, const engine::Component* component) {
    return object && component ? &component->transform() : nullptr;
}

// Without a localization manager the text id itself comes back, so a popup still has something to
// show.
std::string LocalText(const char* textId) {
    const LocalizationManager* texts = LocalizationManager::instance();
    return texts ? texts->GetText(textId) : std::string(textId);
}

} // namespace

void LocationStage::SetServices(IPlayerData* playerData, IPlayerLogic* playerLogic, IGameFactory* gameFactory,
                                IHintSystem* hintSystem, IGameController* gameController) {
    // Recorded even when some of the services are null: from here on InjectOwn leaves the set
    // exactly as it was handed in.
    _servicesGiven = true;
    _playerData = engine::Ref<IPlayerData>(playerData);
    _playerLogic = engine::Ref<IPlayerLogic>(playerLogic);
    _gameFactory = engine::Ref<IGameFactory>(gameFactory);
    _hintSystem = engine::Ref<IHintSystem>(hintSystem);
    _gameController = engine::Ref<IGameController>(gameController);
}

// Asks the container for two services only. One that is not bound leaves its reference as it was,
// which is why later uses test for null.
void LocationStage::InjectOwn() {
    if (_servicesGiven) return;
    const engine::Container& services = GameContextRoot::Services();
    if (services.IsBound<IHintSystem>()) _hintSystem = services.Resolve<IHintSystem>();
    if (services.IsBound<IGameController>()) _gameController = services.Resolve<IGameController>();
}

// On a repeated run the layers, the top row's fade and the graph rescan are done again, while
// flags hold back the subscriptions: a second Subscribe would run a handler twice per event.
void LocationStage::StartStage() {
    StageBase::StartStage();
    InjectOwn();
    if (_uiSystem) _uiSystem->SetupLayersFor(gameObject());

    // The top row is found by its object's name and the first match is kept. With no match the
    // reference keeps its earlier value.
    for (engine::CanvasGroup* group : scene().FindAll<engine::CanvasGroup>(true)) {
        if (group->gameObject().GetName() == kTopRowName) {
            _topRowCanvasGroup = group;
            break;
        }
    }
    if (engine::CanvasGroup* topRow = _topRowCanvasGroup.Get()) {
        FadeGroup(topRow, true, kTopRowFadeSeconds);
        // FadeGroup changes alpha only, so input on the row is switched on separately.
        topRow->blocksRaycasts = true;
    }

    // The camp's objects have settled by then: the ground is walked again with them on it.
    CallAfterFrames("StageGraphRescan", kStageGraphRescanFrames, [] {
        engine::PathfindingSystem& paths = engine::PathfindingSystem::Current();
        // Only graph 0 is rescanned, and a scene without it is left alone.
        if (paths.HasGraph(0)) paths.Scan(0);
    });

    // A building popup a hint opens crafts as one the player opened.
    if (IHintSystem* hints = _hintSystem.Get(); hints && !_hintPopupsSubscribed) {
        // The hint flags are separate from _subscribed and are set only when a hint system is
        // there, so a run without one can be followed by a run that subscribes.
        _hintPopupsSubscribed = true;
        hints->OnBuildingPopupOpened()
            .Subscribe([this](BuildingPopup* popup, BuildingView* building) { SetBuildingPopup(popup, building); })
            .AddTo(this);
    }

    if (_hintSystem && !_hintMenuSubscribed) {
        _hintMenuSubscribed = true;
        _hintSystem->OnBuildingMenuOpened().Subscribe([this](BuildingMenuPopup* menu) { SetBuildingMenu(menu); }).AddTo(this);
    }

    if (_subscribed) return;
    // Set before the head-up display and the selector are read, so both references must be filled
    // in by the first run: one that is null here is not looked at again.
    _subscribed = true;
    if (MainUiView* hud = _mainUiView.Get()) {
        hud->Setup();
        hud->OnMapButtonClicked.Subscribe([this] { OpenAdventureMapIfCan(); }).AddTo(this);
        // The storage button opens the storage building's popup, the build button the build menu.
        hud->OnStorageButtonClicked.Subscribe([this] { OnStorageButtonClicked(); }).AddTo(this);
        hud->OnBuildButtonClicked.Subscribe([this] { OpenBuildingMenu(); }).AddTo(this);
    }
    ObjectSelectorLocation* selector = _objectSelector.Get();
    // Without a selector no tap handler is attached, but the buttons above already work.
    if (!selector) return;
    selector->OnCharacterSelected.Subscribe([this](ICharacterView* c) { OnCharacterSelected(c); }).AddTo(this);
    selector->OnResourceSelected.Subscribe([this](ResourceView* r) { OnResourceSelected(r); }).AddTo(this);
    selector->OnBuildingSelected.Subscribe([this](IBuilding* b) { OnBuildingSelected(b); }).AddTo(this);
    selector->OnCustomObjectSelected.Subscribe([this](ICustomObjectView* o) { OnCustomObjectSelected(o); }).AddTo(this);
    selector->OnRepairedVanObjectSelected.Subscribe([this](ICustomObjectView* o) { OnRepairedVanSelected(o); }).AddTo(this);
    selector->OnDeselectedAll.Subscribe([this] { DeselectAll(); }).AddTo(this);
}

void LocationStage::OnActivate() {
    // Swallows a single activation: the flag clears itself, and the next call sets up the layers
    // and fades the top row in.
    if (skipFirstEnable) {
        skipFirstEnable = false;
        return;
    }
    if (_uiSystem) _uiSystem->SetupLayersFor(gameObject());
    if (engine::CanvasGroup* topRow = _topRowCanvasGroup.Get()) FadeGroup(topRow, true, kTopRowFadeSeconds);
}

// Leaving the camp clears the characters' status popups and stops there. Entering it may also
// start a delayed camera move to one character.
void LocationStage::Activate(bool activate) {
    StageBase::Activate(activate);
    if (!activate) {
        if (_gameFactory) _gameFactory->ClearAllCharacterStatusPopups();
        return;
    }
    if (!_gameController) return;
    // What the map or a battle asked the camp to look at is read once, at once; the camera moves
    // when the characters' views have settled.
    const LocationStartParamT param = _gameController->LocationStartParam();
    // Without the reset, the next activation would move the camera again for the same request.
    _gameController->SetLocationStartParam(LocationStartParamT::None);
    if (param != LocationStartParamT::FocusOnWounded && param != LocationStartParamT::FocusOnBrokenWeapon) return;
    // The lambda carries its own copy of param, because the controller's value is already back to
    // None when the frames have passed.
    CallAfterFrames("FocusOnCharacter", kFocusDelayFrames, [this, param] { FocusOnCharacter(param); });
}

// Turns the request into a profile id, then looks under the characters root for the view with that
// id. Any missing link, such as nobody being wounded, leaves the camera where it is.
void LocationStage::FocusOnCharacter(LocationStartParamT param) {
    if (!_playerLogic) return;
    std::string profileId;
    // Any value other than FocusOnWounded takes the broken weapon branch, so the caller must let
    // only these two requests through, as Activate does.
    if (param == LocationStartParamT::FocusOnWounded) {
        if (const CharacterData* wounded = _playerLogic->GetFirstWoundedCharacter()) profileId = wounded->Id();
    } else {
        // The equipment hint for the broken weapon joins here once the hint system offers it.
        const BattleWeaponItemProfile* weapon = nullptr;
        // The weapon is handed back through the argument, but only its owner matters here.
        if (const CharacterProfile* owner = _playerLogic->GetCharWithBrokenWeapon(weapon)) profileId = owner->Id();
    }
    Stage3d* part = _stage3d.Get();
    engine::Transform* root = part ? part->CharactersRoot() : nullptr;
    CameraController2* rig = _cameraController.Get();
    if (profileId.empty() || !root || !rig) return;
    // A character healing inside a building has no view in the camp: the camera stays.
    for (CharacterView* view : root->gameObject().GetComponentsInChildren<CharacterView>(false)) {
        const CharacterProfile* profile = view->Profile();
        if (profile && profile->Id() == profileId) {
            rig->SetCameraPosition(view->transform().position(), true);
            return;
        }
    }
}

// --- the one bubble ----------------------------------------------------------------------------

IObjectInteractionPopup* LocationStage::OpenBubble() const {
    engine::GameObject* popup = _objectInteractionPopup.Get();
    // A popup already marked for destruction counts as no bubble. The reference can still reach it
    // for a while, and a tap in that time has to open a new bubble instead of acting on the dying
    // one.
    return popup && !popup->IsDestroyPending() ? popup->GetComponent<IObjectInteractionPopup>() : nullptr;
}

ICharacterView* LocationStage::SelectedCharacter() const {
    // The selection is stored as an engine::Object and cast back on each call, so the answer is
    // null when nothing is selected.
    return dynamic_cast<ICharacterView*>(_selectedCharacter.Get());
}

// Works with no bubble open too, so the handlers call it without a test. Popup and target are
// cleared together, since BubbleIsOn reads them as a pair.
void LocationStage::DiscardObjectInteraction() {
    if (engine::GameObject* popup = _objectInteractionPopup.Get()) scene().Destroy(*popup);
    _objectInteractionPopup = nullptr;
    _bubbleTarget = nullptr;
}

bool LocationStage::BubbleIsOn(const engine::Transform& target) const {
    // Both halves are needed. A bubble that closed by itself leaves _bubbleTarget set, and the
    // target alone would make the next tap act on a popup that is gone.
    return OpenBubble() && _bubbleTarget.Get() == &target;
}

void LocationStage::ActAsBubbleTap() {
    // The bubble's tap runs its action; the bubble goes with it. The repaired van's bubble has
    // no action of its own on its body: it just goes.
    if (IObjectInteractionPopup* bubble = OpenBubble()) bubble->OnClicked().Invoke();
    DiscardObjectInteraction();
}

bool LocationStage::SelectOrderOf(const engine::Transform& target) {
    // An object already worked by an order selects that order (in the order strip) and offers
    // nothing more.
    IOrder2* order = _playerLogic ? _playerLogic->ObjectInOrder(&target) : nullptr;
    if (!order) return false;
    // _playerLogic needs no second test: order can only be non-null when it was there.
    _playerLogic->SendOrderSelectEvent(order);
    DiscardObjectInteraction();
    return true;
}

// Lights the open bubble and spends the hint. The flag is cleared even when no bubble is open, so
// the caller has to keep the bubble first.
void LocationStage::ShowInteractionHint(IHintable* hintable) {
    if (!hintable || !hintable->ShowInteractionHint()) return;
    if (IObjectInteractionPopup* bubble = OpenBubble()) bubble->SetHighlightActive(true);
    hintable->SetShowInteractionHint(false);
}

void LocationStage::KeepBubble(IObjectInteractionPopup* bubble, engine::Transform& target) {
    // The interface gives no way to the game object here, so the bubble is cast across to
    // Component. A null bubble, or one that is no component, is not kept.
    auto* component = dynamic_cast<engine::Component*>(bubble);
    if (!component) return;
    KeepBubble(component, target);
}

// Records the pair without destroying an earlier popup. Callers run DiscardObjectInteraction
// first, or the old bubble would stay on screen with nothing here pointing at it.
void LocationStage::KeepBubble(engine::Component* bubble, engine::Transform& target) {
    if (!bubble) return;
    _objectInteractionPopup = &bubble->gameObject();
    _bubbleTarget = &target;
}

// --- taps --------------------------------------------------------------------------------------

void LocationStage::OnResourceSelected(ResourceView* resource) {
    if (!resource) return;
    // Sent before the order and bubble checks, so repeat taps are logged as well; the other tap
    // handlers send theirs after those checks. The list alternates names and values, so entries
    // are added in pairs.
    CommonEvent::SendEvent("ObjectTap", {"object_type", "resource", "object_name", resource->GetFirstResourceId(), "mining_type",
                                         std::string(engine::EnumName(resource->MiningType()))});
    engine::Transform& target = resource->transform();
    // Comes before the bubble check: if an order has started while the bubble is still open, the
    // tap selects that order instead of running the action a second time.
    if (SelectOrderOf(target)) return;
    if (BubbleIsOn(target)) {
        ActAsBubbleTap();
        return;
    }
    DiscardObjectInteraction();
    if (!_gameFactory) return;
    engine::Ref<LocationStage> self(this);
    engine::Ref<ResourceView> tapped(resource);
    // The bubble keeps the action and runs it on a later tap, when the stage or the resource may
    // be gone, hence the two references tested inside.
    IObjectInteractionPopup* bubble = _gameFactory->CreateObjectInteractionPopup(
        target, resource->InteractionIconSize(), resource->Name(), resource->InteractionSprite(), [self, tapped] {
            if (self && tapped) self->ResourceAction(tapped.Get());
        });
    KeepBubble(bubble, target);
    // A hint pointing at the resource lights its bubble, once.
    if (bubble && resource->ShowInteractionHint()) {
        // Reached only when a bubble was made, so a failed creation leaves the hint for the next
        // tap.
        bubble->SetHighlightActive(true);
        resource->SetShowInteractionHint(false);
    }
}

// Runs when the resource's bubble is tapped. With the tool at hand the mining order is made at
// once; otherwise the hint system offers the tool, and the order waits for its answer.
void LocationStage::ResourceAction(ResourceView* resource) {
    if (!_playerLogic) return;
    const EquipmentItemProfile* requiredTool = nullptr;
    // Besides the yes or no, the call fills in requiredTool, which the hint below needs to name
    // the tool.
    if (_playerLogic->ExistRequiredTool(*resource, requiredTool, false)) {
        CreateOrderFor(resource);
        return;
    }
    if (!_hintSystem) {
        engine::Log::Warning("A tool is missing for " + resource->GetFirstResourceId() + " and there is no hint system to say so");
        return;
    }
    engine::Ref<LocationStage> self(this);
    engine::Ref<ResourceView> tapped(resource);
    // Only a tool bought from the hint starts the work.
    _hintSystem->ShowNoEquipmentHint(requiredTool, [self, tapped](int choice, bool success) {
        // The order is created directly, without going through the tool check again. Any other
        // choice, or a purchase that failed, does nothing.
        if (choice == 1 && success && self && tapped) self->CreateOrderFor(tapped.Get());
    });
}

bool LocationStage::CreateOrderFor(ResourceView* resource) {
    if (!resource || !_playerLogic) return false;
    // The mining order works on the resource as an order target.
    std::vector<std::any> prms;
    // std::any remembers the exact pointer type, and a reader must ask for that same type. The
    // interface pointer is therefore preferred, with the plain ResourceView pointer as the
    // fallback.
    if (auto* target = dynamic_cast<IResourceView*>(resource)) {
        prms.emplace_back(target);
    } else {
        prms.emplace_back(resource);
    }
    IOrder2* order = _playerLogic->CreateOrder(Order2Type::Mining, prms);
    // A refused order ends here, so the creation event below is sent only for orders that exist.
    if (!order) return false;
    CommonEvent::SendEvent("OrderCreate", {"order_id", order->Id(), "order_type",
                                           std::to_string(static_cast<int>(order->OrderType())), "order_object",
                                           resource->GetFirstResourceId()});
    return true;
}

void LocationStage::OnCharacterSelected(ICharacterView* character) {
    auto* component = dynamic_cast<engine::Component*>(character);
    engine::Transform* target = TransformOf(character, component);
    if (!target) return;
    // A repeat tap on the character runs the bubble's action and leaves the selection untouched.
    if (BubbleIsOn(*target)) {
        ActAsBubbleTap();
        return;
    }
    // Recorded before the factory is tested, so a character counts as selected even when no bubble
    // can be made.
    _selectedCharacter = engine::Ref<engine::Object>(component);
    DiscardObjectInteraction();
    if (!_gameFactory) return;
    auto* view = dynamic_cast<CharacterView*>(character);
    const CharacterProfile* profile = view ? view->Profile() : nullptr;
    // A character without a CharacterView or a profile is labelled with its id. Without the view
    // it also gets size 1 and the empty sprite.
    const std::string label = profile ? profile->Name() : character->Id();
    static const engine::SpriteRef kNoSprite;
    engine::Ref<LocationStage> self(this);
    engine::Ref<engine::Object> tapped(component);
    IObjectInteractionPopup* bubble = _gameFactory->CreateObjectInteractionPopup(
        *target, view ? view->InteractionIconSize() : 1.f, label, view ? view->InteractionSprite() : kNoSprite, [self, tapped] {
            // The reference holds an engine::Object, so the character interface is recovered by a
            // cast when the bubble is tapped; a destroyed character makes the action do nothing.
            auto* c = dynamic_cast<ICharacterView*>(tapped.Get());
            if (self && c && self->_gameFactory) self->_gameFactory->CreateCharacterPopup(*c);
        });
    KeepBubble(bubble, *target);
    if (bubble && view && view->ShowInteractionHint()) {
        bubble->SetHighlightActive(true);
        view->SetShowInteractionHint(false);
    }
    CommonEvent::SendEvent("ObjectTap", {"object_type", "unit", "object_name", character->Id()});
}

void LocationStage::OnBuildingSelected(IBuilding* building) {
    auto* view = dynamic_cast<BuildingView*>(building);
    // A construction site or a ghost being placed offers nothing yet.
    if (!building || (view && (!view->IsBuilt() || view->IsInPlacingProcess()))) return;
    auto* component = dynamic_cast<engine::Component*>(building);
    if (!component) return;
    engine::Transform& target = component->transform();
    if (BubbleIsOn(target)) {
        // A second tap on the building is its bubble's tap: the craft button.
        auto* bubble = dynamic_cast<BuildingInteractionPopup*>(OpenBubble());
        if (bubble) {
            // This path does not discard the bubble itself: the press handlers subscribed further
            // down do so as their first step.
            bubble->OnClick();
        } else {
            ActAsBubbleTap();
        }
        return;
    }
    DiscardObjectInteraction();
    const BuildingProfile* profile = building->BuildingProfile();
    // Reached only when the tap was not a repeat. The profile's id is preferred, and the
    // building's own id stands in when it has no profile.
    CommonEvent::SendEvent("ObjectTap", {"object_type", "building", "object_name", profile ? profile->Id() : building->Id()});
    if (!_gameFactory) return;
    // Two kinds of building part here: one gets a bubble with craft, upgrade and move buttons, the
    // other opens its popup straight away.
    if (view && view->UseObjectInteractionPopup()) {
        auto* bubble = dynamic_cast<BuildingInteractionPopup*>(_gameFactory->CreateBuildingInteractionPopup(*building, nullptr));
        if (!bubble) return;
        bubble->OnCraftPressed.Subscribe([this](IBuilding* b) { OnBuildingCraftPressed(b); }).AddTo(bubble);
        bubble->OnUpgradePressed.Subscribe([this](IBuilding* b) { OnBuildingUpgradePressed(b); }).AddTo(bubble);
        bubble->OnMovePressed.Subscribe([this](IBuilding* b) { OnBuildingMovePressed(b); }).AddTo(bubble);
        // The cast picks the Component overload of KeepBubble, which needs no dynamic_cast.
        KeepBubble(static_cast<engine::Component*>(bubble), target);
        if (view->ShowInteractionHint()) {
            bubble->SetHighlightActive(true);
            view->SetShowInteractionHint(false);
        }
        return;
    }
    // A null result, or one that is no BuildingPopup, is ignored by SetBuildingPopup, so no test
    // is needed here.
    SetBuildingPopup(dynamic_cast<BuildingPopup*>(_gameFactory->CreatePopupForBuilding(*building, false)), building);
}

void LocationStage::OnBuildingCraftPressed(IBuilding* building) {
    // The discard has to come first: SetBuildingPopup may keep a single-craft popup as the camp's
    // bubble, and a later discard would destroy it.
    DiscardObjectInteraction();
    if (!building || !_gameFactory) return;
    SetBuildingPopup(dynamic_cast<BuildingPopup*>(_gameFactory->CreatePopupForBuilding(*building, false)), building);
}

void LocationStage::OnBuildingUpgradePressed(IBuilding* building) {
    DiscardObjectInteraction();
    if (!building || !_uiSystem) return;
    BuildingUpgradePopup* popup = _uiSystem->OpenPopup<BuildingUpgradePopup>(kBuildingUpgradePopupPath);
    if (!popup) return;  // the popup system has said why
    popup->Setup(building, false);
    engine::Ref<engine::Object> tapped(dynamic_cast<engine::Component*>(building));
    engine::Ref<BuildingUpgradePopup> shown(popup);
    popup->OnUpgradeClicked.Subscribe([this, tapped, shown] {
        // The order starts the work: the popup has nothing more to offer.
        if (CreateOrderFor(dynamic_cast<IBuilding*>(tapped.Get()), true) && shown) shown->OnPressedClosePopup();
    }).AddTo(popup);
}

// Hands the building to the 3D stage for moving. Only the first callback saves the new position;
// the second just removes the panel.
void LocationStage::OnBuildingMovePressed(IBuilding* building) {
    DiscardObjectInteraction();
    auto* view = dynamic_cast<BuildingView*>(building);
    Stage3d* part = _stage3d.Get();
    if (!view || !part) return;
    engine::Ref<LocationStage> self(this);
    engine::Ref<BuildingView> moved(view);
    // The confirm and cancel panel rides on the building only while it is moved.
    auto dropPanel = [moved] {
        if (moved) moved->ClearBuildingProcessPopup();
    };
    part->MoveBuilding(
        view,
        [self, dropPanel](BuildingView* placed) {
            dropPanel();
            // Its new place is the profile's from now on.
            if (self && placed && self->_playerLogic) self->_playerLogic->UpdateBuildingPos(*placed);
        },
        dropPanel);
    // A move has no work to show progress for.
    if (auto* panel = dynamic_cast<BuildingProcessPopup*>(view->BuildingProcessPopup())) panel->SetProgressVisible(false);
}

// Connects a building's popup to crafting, whether a tap, the craft button or the hint system
// opened it. A full craft popup gets the recipe subscription only, while a single-craft popup also
// becomes the camp's bubble.
void LocationStage::SetBuildingPopup(BuildingPopup* popup, IBuilding* building) {
    auto* component = dynamic_cast<engine::Component*>(building);
    if (!popup || !component) return;
    const CameraController2* rig = _cameraController.Get();
    // Taken while the popup is being set up, so that an answer to a later hint can bring the
    // camera back to this zoom.
    const float zoomBefore = rig ? rig->CurrentZoom() : 0.f;
    engine::Ref<BuildingPopup> shown(popup);
    engine::Ref<engine::Object> tapped(component);
    auto onRecipe = [this, shown, tapped, zoomBefore](const CraftRecipe* recipe) {
        OnCraftSelected(shown, tapped, recipe, zoomBefore);
    };
    if (auto* craft = dynamic_cast<BuildingCraftPopup*>(popup)) {
        craft->OnCraftSelected.Subscribe(onRecipe).AddTo(craft);
        return;
    }
    auto* single = dynamic_cast<SingleCraftBuildingInteractionPopup*>(popup);
    // Other kinds of popup have no recipe event to connect and are left as they are.
    if (!single) return;
    auto* hintable = dynamic_cast<BuildingView*>(building);
    if (hintable && hintable->ShowInteractionHint()) {
        single->SetHighlightActive(true);
        hintable->SetShowInteractionHint(false);
    }
    single->OnCraftSelected.Subscribe(onRecipe).AddTo(single);
    // It is the camp's one bubble now: the next tap elsewhere replaces it.
    _objectInteractionPopup = &single->gameObject();
    // With the target recorded too, a second tap on the building can be recognised as a tap on
    // this popup.
    _bubbleTarget = &component->transform();
}

// Checks the tool first and the ingredients second. The first thing missing opens its own hint and
// no order is made, so a recipe lacking both shows only the tool hint.
void LocationStage::OnCraftSelected(engine::Ref<BuildingPopup> popup, engine::Ref<engine::Object> building,
                                    const CraftRecipe* recipe, float zoomBefore) {
    auto* target = dynamic_cast<IBuilding*>(building.Get());
    if (!recipe || !target || !_playerLogic || !_playerData) return;
    const EquipmentItemProfile* requiredTool = nullptr;
    if (!_playerLogic->ExistRequiredTool(recipe->MustHaveEquipment(), requiredTool, true)) {
        // No callback is passed: getting the tool from this hint does not start the craft, and the
        // recipe has to be picked again.
        if (_hintSystem) _hintSystem->ShowNoEquipmentHint(requiredTool, nullptr);
        return;
    }
    const std::vector<ItemPtr> ingredients = recipe->Ingredients();
    if (_playerData->Inventory().ExistItems(ingredients)) {
        if (!CreateCraftOrderFor(target, recipe)) return;
        // The effect belongs to the full craft popup. A single-craft popup, or one closed
        // meanwhile, casts to null and is skipped.
        if (auto* craft = dynamic_cast<BuildingCraftPopup*>(popup.Get())) craft->ShowStartCraftingEffect();
        return;
    }
    if (!_hintSystem) return;
    engine::Ref<LocationStage> self(this);
    _hintSystem->ShowNoResourcesHint(ingredients, [self, zoomBefore](int choice, bool) {
        CameraController2* rig = self ? self->_cameraController.Get() : nullptr;
        // Only choice 0 restores the zoom; after any other choice the camera stays as it is.
        if (choice == 0 && rig) rig->SetCurrentZoomAlt(zoomBefore);
    });
}

bool LocationStage::CreateOrderFor(IBuilding* building, bool upgrade) {
    const BuildingProfile* profile = building ? building->BuildingProfile() : nullptr;
    if (!profile || !_playerLogic) return false;
    const auto& rows = profile->BuildingLevels();
    // Row 0 is the first construction and an upgrade takes the row after the current level. Level
    // 0 asks for row 1; with three rows, a building at level 2 asks for row 3 and is refused.
    const int row = upgrade ? building->Level() + 1 : 0;
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    std::vector<ItemPtr> price;
    for (const auto& item : rows[static_cast<size_t>(row)].Price()) {
        // Each item is copied, so the list given to the order does not share item objects with the
        // profile. Null entries are dropped.
        if (item) price.push_back(std::make_shared<Item>(*item));
    }
    // Only an upgrade is tested against the stock here.
    if (upgrade && _playerData && !_playerData->Inventory().ExistItems(price)) {
        if (_hintSystem) _hintSystem->ShowNoResourcesHint(price, nullptr);
        return false;
    }
    std::vector<std::any> prms;
    // The order reads the camp object through its scene component.
    prms.emplace_back(dynamic_cast<engine::Component*>(building));
    prms.emplace_back(price);
    IOrder2* order = _playerLogic->CreateOrder(upgrade ? Order2Type::UpgradeBuilding : Order2Type::Building, prms);
    if (!order) return false;
    CommonEvent::SendEvent("OrderCreate", {"order_id", order->Id(), "order_type",
                                           std::to_string(static_cast<int>(order->OrderType())), "order_object",
                                           profile->Id()});
    return true;
}

IOrder2* LocationStage::CreateCraftOrderFor(IBuilding* building, const CraftRecipe* recipe) {
    if (!building || !recipe || !_playerLogic) return nullptr;
    std::vector<std::any> prms;
    // The crafting side of a building is its own component beside the building's.
    auto* component = dynamic_cast<engine::Component*>(building);
    // Whichever pointer is stored takes the first place in the list. Its type differs between the
    // branches, so a reader has to try both.
    if (ICraftBuildingView* workshop = component ? component->GetComponent<ICraftBuildingView>() : nullptr) {
        prms.emplace_back(workshop);
    } else {
        prms.emplace_back(component);
    }
    // Stored second and as a pointer to const, which is the exact type a reader has to name.
    prms.emplace_back(recipe);
    IOrder2* order = _playerLogic->CreateOrder(Order2Type::Crafting, prms);
    if (!order) return nullptr;
    const std::vector<ItemPtr> results = recipe->ResultingItems();
    // The event names the first resulting item. A recipe with no results, or a null first one, is
    // reported by its own id.
    const ItemProfile* made = results.empty() || !results.front() ? nullptr : results.front()->ItemProfile();
    CommonEvent::SendEvent("OrderCreate", {"order_id", order->Id(), "order_type",
                                           std::to_string(static_cast<int>(order->OrderType())), "order_object",
                                           made ? made->Id() : recipe->Id()});
    return order;
}

void LocationStage::OnStorageButtonClicked() {
    if (!_playerLogic || !_gameFactory) return;
    // The popup is not passed to SetBuildingPopup, so no recipe subscription is made for it from
    // here.
    if (IBuilding* storage = _playerLogic->GetStorageBuilding()) _gameFactory->CreatePopupForBuilding(*storage, false);
}

void LocationStage::OnCustomObjectSelected(ICustomObjectView* customObject) {
    auto* object = dynamic_cast<CustomObjectBase*>(customObject);
    if (!object) return;
    engine::Transform& target = object->transform();
    if (SelectOrderOf(target)) return;
    if (BubbleIsOn(target)) {
        ActAsBubbleTap();
        return;
    }
    DiscardObjectInteraction();
    // A state that offers no interaction opens nothing (and tells the analytics nothing).
    ICustomObjectPopup* popup = object->GetMyPopup();
    // The cast fixes the pointer type stored in the argument, because CustomObjectPopupBase::Setup
    // finds it by exact type.
    if (auto* basePopup = dynamic_cast<BasePopup*>(popup)) basePopup->Setup(PopupArgs{static_cast<ICustomObject*>(object)});
    // A null popup casts to null, and KeepCustomObjectBubble then returns without keeping or
    // logging anything.
    KeepCustomObjectBubble(dynamic_cast<engine::Component*>(popup), *object);
}

void LocationStage::KeepCustomObjectBubble(engine::Component* bubble, CustomObjectBase& object) {
    if (!bubble) return;
    KeepBubble(bubble, object.transform());
    // Follows KeepBubble because the hint lights whichever bubble OpenBubble returns.
    ShowInteractionHint(&object);
    CommonEvent::SendEvent("ObjectTap", {"object_type", "custom_object", "object_name", object.Id()});
}

void LocationStage::OnRepairedVanSelected(ICustomObjectView* van) {
    auto* object = dynamic_cast<CustomObjectVan*>(van);
    if (!object) return;
    engine::Transform& target = object->transform();
    // No order check: the repaired van's bubble leads to its upgrade, which may run already.
    engine::GameObject* open = _objectInteractionPopup.Get();
    // Looks at the popup object itself instead of calling BubbleIsOn, which also demands an
    // IObjectInteractionPopup component. The van's popup is recognised even without one, and a
    // repeat tap closes it.
    if (open && !open->IsDestroyPending() && _bubbleTarget.Get() == &target) {
        ActAsBubbleTap();
        return;
    }
    DiscardObjectInteraction();
    // Unlike the other custom objects' popups, this one is not given a Setup call from here.
    KeepCustomObjectBubble(dynamic_cast<engine::Component*>(object->GetRepairedVanPopup()), *object);
}

// Clears the selected character as well as the bubble; a tap on a resource or a building discards
// only the bubble.
void LocationStage::DeselectAll() {
    _selectedCharacter = nullptr;
    DiscardObjectInteraction();
}

// --- the map button ----------------------------------------------------------------------------

void LocationStage::OpenAdventureMapIfCan() {
    // Missing player data counts as a van that is not unlocked, so the info popup is shown instead
    // of the map.
    if (_playerData && _playerData->VanData().VanIsUnlocked(*_playerData)) {
        if (_gameController) _gameController->OpenAdventureMap();
        return;
    }
    if (_gameFactory) _gameFactory->CreateInfoPopup(LocalText(kFixVanToTravelTextId));
}

// --- the build flow ----------------------------------------------------------------------------

namespace {

// Makes new copies and skips null entries, so the list handed to an order shares no item objects
// with the profile.
std::vector<ItemPtr> StockItems(const DesignItems& price) {
    std::vector<ItemPtr> items;
    for (const auto& item : price) {
        if (item) items.push_back(std::make_shared<Item>(*item));
    }
    return items;
}

} // namespace

BuildingMenuPopup* LocationStage::OpenBuildingMenu() {
    BuildingMenuPopup* menu = _uiSystem ? _uiSystem->OpenPopup<BuildingMenuPopup>(Constants::BUILDING_MENU_POPUP) : nullptr;
    // The build handler is attached before the menu is returned, so the caller gets one that
    // already works.
    if (menu) SetBuildingMenu(menu);
    return menu;
}

// Also reached from the hint system's event, so a pick builds the same way whoever opened the
// menu.
void LocationStage::SetBuildingMenu(BuildingMenuPopup* menu) {
    if (!menu) return;
    engine::Ref<LocationStage> self(this);
    menu->OnBuildBuilding.Subscribe([self](BuildingMenuPopup* popup, const BuildingProfile* profile) {
        if (self) self->BuildBuilding(popup, profile);
    }).AddTo(*menu);
}

// Tests the stock and then the order slots, closes the menu and lets the 3D stage place the
// building. The order is made only when the placed callback runs, so stock and slots can change in
// between.
void LocationStage::BuildBuilding(BuildingMenuPopup* popup, const BuildingProfile* buildingProfile) {
    const BuildingProfile::BuildingLevel* initial = buildingProfile ? buildingProfile->InitialLevel() : nullptr;
    if (!initial || !_playerData || !_playerLogic) return;
    const std::vector<ItemPtr> price = StockItems(initial->Price());
    if (!_playerData->Inventory().ExistItems(price)) {
        if (!_hintSystem) return;
        engine::Ref<LocationStage> self(this);
        engine::Ref<BuildingMenuPopup> menu(popup);
        // Bought from the hint, the pick is tried again.
        _hintSystem->ShowNoResourcesHint(price, [self, menu, buildingProfile](int choice, bool success) {
            // The whole method runs again, so stock and slots are tested afresh. The menu may be
            // gone by then, which is why popup is tested before it is closed. The profile is held
            // as a plain pointer and must outlive the hint.
            if (choice == 1 && success && self) self->BuildBuilding(menu.Get(), buildingProfile);
        });
        return;
    }
    // Equal counts as full: with 3 slots, 2 running orders let the pick through and 3 refuse it.
    if (static_cast<int>(_playerLogic->Orders().size()) >= _playerData->OrderSlots().Value()) {
        if (_gameFactory) _gameFactory->CreateInfoPopup(LocalText(kOrderPanelIsFullTextId));
        return;
    }
    // Closed only after the checks have passed, so a refused pick leaves the menu open for another
    // choice.
    if (popup) popup->OnPressedClosePopup();
    Stage3d* part = _stage3d.Get();
    if (!part) return;
    engine::Ref<LocationStage> self(this);
    BuildingView* building = part->BuildBuilding(
        buildingProfile,
        [self](BuildingView* placed) {
            if (!placed) return;
            // A stage that is gone by now fails this test as well, and the building is then
            // removed instead of standing there without an order.
            if (self && self->CreateOrderFor(placed, false)) {
                placed->SetBuildingProcessView(true, false);
                return;
            }
            // No order (the stock was spent meanwhile, or the slots filled): the building goes.
            placed->scene().Destroy(placed->gameObject());
        },
        nullptr);
    // The camera moves only when the factory has a preferred building position; otherwise it stays
    // where the player left it.
    if (building && _gameFactory && _gameFactory->PreferredBuildingPosition()) {
        if (CameraController2* rig = _cameraController.Get()) rig->SetCameraPosition(building->transform().position(), true);
    }
}

// Chosen over the IBuilding version when the argument is a BuildingView pointer. It follows the
// same steps but stores the building as an IBuildingOrderView pointer instead of a Component.
bool LocationStage::CreateOrderFor(BuildingView* building, bool upgrade) {
    const BuildingProfile* profile = building ? building->BuildingProfile() : nullptr;
    if (!profile || !_playerLogic) return false;
    const auto& levels = profile->BuildingLevels();
    // A negative sum turns into a huge size_t, so the single test below rejects it too. Level 1
    // gives row 2, which needs at least three levels.
    const size_t row = upgrade ? static_cast<size_t>(building->Level() + 1) : 0;
    if (row >= levels.size()) return false;
    const std::vector<ItemPtr> price = StockItems(levels[row].Price());
    // A first construction skips this test because BuildBuilding has already checked the stock
    // before placing.
    if (upgrade && _playerData && !_playerData->Inventory().ExistItems(price)) {
        if (_hintSystem) _hintSystem->ShowNoResourcesHint(price, nullptr);
        return false;
    }
    IOrder2* order = _playerLogic->CreateOrder(upgrade ? Order2Type::UpgradeBuilding : Order2Type::Building,
                                               {static_cast<IBuildingOrderView*>(building), price});
    if (!order) return false;
    CommonEvent::SendEvent("OrderCreate", {"order_id", order->Id(), "order_type",
                                           std::to_string(static_cast<int>(order->OrderType())), "order_object", profile->Id()});
    return true;
}

// --- display control ---------------------------------------------------------------------------

void LocationStage::FadeGroup(engine::CanvasGroup* group, bool isVisible, float seconds) {
    if (!group) return;
    const float target = isVisible ? 1.f : 0.f;
    engine::Ref<engine::CanvasGroup> ref(group);
    // The tween reaches the group through a reference tested at each read and write, so a group
    // destroyed during the fade is no longer touched.
    engine::Tween::To<float>(
        engine::Ref<engine::Object>(group), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        target, seconds);
}

// Input switches at once on the groups found, while their alpha follows over the fade time.
void LocationStage::SetUiVisible(bool isVisible) {
    engine::CanvasGroup* stageGroup = _canvasGroup.Get();
    engine::CanvasGroup* topRow = _topRowCanvasGroup.Get();
    if (stageGroup) stageGroup->blocksRaycasts = isVisible;
    if (topRow) topRow->blocksRaycasts = isVisible;
    // Only a group at the other end fades: one already there, or half way, is left alone.
    const float from = isVisible ? 0.f : 1.f;
    // When hiding, from is 1: a group at alpha 1 starts to fade, and one at 0.4 does not get a
    // second tween.
    if (stageGroup && stageGroup->alpha() == from) {
        FadeGroup(stageGroup, isVisible, kUiFadeSeconds);
        // The top row follows the stage group's alpha, not its own, so the two fade together.
        FadeGroup(topRow, isVisible, kUiFadeSeconds);
    }
    // The other head-up-display group: the second child of the stage group's grandparent.
    engine::GameObject* parent = stageGroup ? stageGroup->gameObject().parent() : nullptr;
    engine::GameObject* grandparent = parent ? parent->parent() : nullptr;
    // This depends on the order of the children: putting another object in second place changes
    // which group is hidden.
    engine::GameObject* other = grandparent ? grandparent->GetChild(1) : nullptr;
    engine::CanvasGroup* otherGroup = other ? other->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!otherGroup) return;
    otherGroup->blocksRaycasts = isVisible;
    // This group is judged by its own alpha, so it can fade even when the stage group did not.
    if (otherGroup->alpha() == from) FadeGroup(otherGroup, isVisible, kUiFadeSeconds);
}

// Switches alpha in one step, with no tween, and does not touch whether the panel takes input.
void LocationStage::SetOrdersPanelVisible(bool isVisible) {
    if (engine::CanvasGroup* panel = _ordersPanel.Get()) panel->SetAlpha(isVisible ? 1.f : 0.f);
}

// Turns tapping and camera movement on or off together. A bubble already open stays open.
void LocationStage::SetInteractionsEnabled(bool enable) {
    if (ObjectSelectorLocation* selector = _objectSelector.Get()) selector->SetEnabled(enable);
    if (CameraController2* rig = _cameraController.Get()) rig->CanMove = enable;
}

// The quoted names are what the reflection sees. They are separate from the members, so renaming a
// member does not change them.
void LocationStage::Reflect(engine::Fields& f) {
    f("_canvasGroup", _canvasGroup);
    f("_ordersPanel", _ordersPanel);
    f("_mainUiView", _mainUiView);
}

} // namespace game
