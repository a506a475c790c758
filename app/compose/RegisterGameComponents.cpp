/*
 * Gives the engine's class registry a string name for each component class of the game, so the one
 * place that knows the concrete classes of all features is here. One function does the work: it
 * first sets the project-wide layer list and hands two interfaces the functions that make their
 * concrete objects, then goes through the classes feature by feature. Each registration pairs one
 * C++ type, taken from an included header, with one string. The calls share nothing but the
 * registry passed in and do not use each other's results. Most of the headers included are there
 * only so that these template calls can name their types.
 */
#include "app/compose/RegisterGameComponents.h"

#include "app/compose/GameCompositionRoot.h"
#include "app/compose/GameFactory.h"
#include "characters/AnimationActionHandler.h"
#include "characters/AnimationRandomActionTrigger.h"
#include "characters/CharacterAnimationController.h"
#include "characters/CharacterIdleAnimationState.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterStateBuildBuilding.h"
#include "characters/CharacterStateCollectResource.h"
#include "characters/CharacterStateCraft.h"
#include "characters/CharacterStateCustomAnimation.h"
#include "characters/CharacterStateIdle.h"
#include "characters/CharacterStateMoveToTarget.h"
#include "characters/CharacterStateReturnToStorage.h"
#include "characters/CharacterStateTakePvPLootToStorage.h"
#include "characters/CharacterStateUpgradeBuilding.h"
#include "characters/CharacterView.h"
#include "core/BaseTapEventsSender.h"
#include "core/Constants.h"
#include "core/Contact2DMessages.h"
#include "core/CustomEventDispatcher.h"
#include "core/GameController.h"
#include "core/GameFader.h"
#include "core/LoadingManager.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeFont.h"
#include "core/LocalizeSprite.h"
#include "core/LocalizeSpriteDefault.h"
#include "core/LocalizeText.h"
#include "core/ShortLongTapsSender.h"
#include "core/SwipeSender.h"
#include "core/SystemChangesEventSender.h"
#include "core/analytics/AnalyticsServiceEvent.h"
#include "core/analytics/AttributionService.h"
#include "core/analytics/ClickHouseServerAnalyticsEvent.h"
#include "core/analytics/CommonEvent.h"
#include "core/analytics/LogScreen.h"
#include "core/analytics/SocialServiceEvent.h"
#include "core/analytics/SocialServiceWrapper.h"
#include "core/animation/ButtonPressScaleAnimation.h"
#include "core/animation/ObjectFlyOnPlaceAnimator.h"
#include "core/animation/ObjectMover.h"
#include "core/animation/Sprite2DSimpleAnimator.h"
#include "core/backkey/ButtonBackAutohandler.h"
#include "core/bundles/BundleTemplateLoaderFromSet.h"
#include "core/bundles/BundleTemplateLoaderSimple.h"
#include "core/bundles/DLCItem.h"
#include "core/bundles/DLCItemStartLoader.h"
#include "core/bundles/DLCSystem.h"
#include "core/camera/CameraBounderMinMax.h"
#include "core/camera/CameraBounderSetBoxColliders.h"
#include "core/camera/CameraController2.h"
#include "core/camera/CameraFollowSimple.h"
#include "core/camera/CameraMoveAndZoomController.h"
#include "core/charts/ChartBase.h"
#include "core/charts/ChartViewData.h"
#include "core/effects/PulsationEffect.h"
#include "core/effects/ScaleAnimator.h"
#include "core/effects/ShowHideCanvasGroup.h"
#include "core/effects/VibrationEffect.h"
#include "core/joystick/JoystickButtonCommand.h"
#include "core/joystick/JoystickSliderCommand.h"
#include "core/joystick/KeyboardJoystick.h"
#include "core/joystick/SlidersJoystick.h"
#include "core/joystick/TapTouchJoystick.h"
#include "core/joystick/TouchJoystick.h"
#include "core/joystick/UniversalJoystick.h"
#include "core/net/CountryDetector.h"
#include "core/net/NetworkRequestController.h"
#include "core/net/OpenURLController.h"
#include "core/net/ParentalGateController.h"
#include "core/notifications/NotificationsController.h"
#include "core/popups/BasePopup.h"
#include "core/popups/BasePopupCounter.h"
#include "core/popups/CutsceneBoxView.h"
#include "core/popups/HealthBar.h"
#include "core/popups/HintPopup.h"
#include "core/popups/InfoPopup.h"
#include "core/popups/LayerTagProvider.h"
#include "core/popups/ScrollWithButtons.h"
#include "core/popups/TabView.h"
#include "core/popups/TouchKeyboardHelper.h"
#include "core/popups/UISystem.h"
#include "core/screen/AspectRatioDeactivator.h"
#include "core/screen/AspectRatioScaler.h"
#include "core/screen/DestroyObject.h"
#include "core/screen/DestroyObjectOnAwake.h"
#include "core/screen/DestroyTimer.h"
#include "core/screen/DontDestroyObject.h"
#include "core/screen/FPSController.h"
#include "core/screen/FrictionJoint3D.h"
#include "core/screen/GroundRowMover.h"
#include "core/screen/HorizVertCanvasScalerAdapter.h"
#include "core/screen/HorizVertUIItemAdapter.h"
#include "core/screen/InputSwipeController.h"
#include "core/screen/ScreenEnterExitEvents.h"
#include "core/screen/ScrollSensitivityAdapter.h"
#include "core/screen/StartMover.h"
#include "core/screen/StartRotator.h"
#include "core/screen/SwipeController.h"
#include "core/screen/UIRotator.h"
#include "core/statemachine/BaseStateMachine.h"
#include "core/statemachine/BaseStateMachineState.h"
#include "core/timers/CountDownTimer.h"
#include "core/worldui/HintPointer.h"
#include "core/worldui/SafeAreaFitter.h"
#include "core/worldui/SafeAreaShift.h"
#include "core/worldui/ScreenPointer.h"
#include "core/worldui/ScreenPointerController.h"
#include "core/worldui/ScreenPointerIcon.h"
#include "core/worldui/TextRevealer.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "data/analytics/AnalyticsSetuper.h"
#include "data/items/GameData.h"
#include "data/orders/IOrder2Scheduler.h"
#include "data/quests/EpisodeInfo.h"
#include "data/quests/QuestInfo.h"
#include "data/quests/QuestTableBuilder.h"
#include "data/saves/LocalRepository.h"
#include "data/saves/PlayerLogic.h"
#include "data/server/NetworkManager.h"
#include "data/server/RemoteRepository.h"
#include "engine/physics/LayerMask.h"
#include "location/Billboard.h"
#include "location/BuildingAction.h"
#include "location/BuildingCraft.h"
#include "location/BuildingDynamicTitleController.h"
#include "location/BuildingDynamicTitleView.h"
#include "location/BuildingHealing.h"
#include "location/BuildingSystem.h"
#include "location/BuildingView.h"
#include "location/CameraRenderSettingsSwitcher.h"
#include "location/CinematicTrunkTag.h"
#include "location/ClosestFreeSpace.h"
#include "location/CustomObjectBase.h"
#include "location/CustomObjectBrokenBridge.h"
#include "location/CustomObjectFarm.h"
#include "location/CustomObjectVan.h"
#include "location/NeedResourceItem.h"
#include "location/NeedResourcesForRepairPopup.h"
#include "location/ObjectDrag.h"
#include "location/ObjectSelectorLocation.h"
#include "location/PlaceableCell.h"
#include "location/PlaceableObject.h"
#include "location/PlaceableObjectMultParts.h"
#include "location/ResourceView.h"
#include "location/ResourcesAroundDestroyer.h"
#include "location/ShowBrokenBridgeFirstTime.h"
#include "location/SpawnZone.h"
#include "location/Stage3d.h"
#include "location/StageBase.h"
#include "location/animals/AnimalAnimationController.h"
#include "location/animals/AnimalController.h"
#include "location/animals/AnimalSpawner.h"
#include "location/animals/AnimalStateAttacked.h"
#include "location/animals/AnimalStateDie.h"
#include "location/animals/AnimalStateIdle.h"
#include "location/animals/AnimalStateWalk.h"
#include "location/animals/AnimalStateWalk2.h"
#include "location/animals/WarriorAnimationController.h"
#include "location/generator/BigObjectsCreatorCustomObjects.h"
#include "location/generator/LocationGenerator2.h"
#include "location/generator/MapTileDescriptor.h"
#include "map/AdvMapMovement.h"
#include "map/AdventureMap.h"
#include "map/AdventureMapCastle.h"
#include "map/AdventureMapController.h"
#include "map/AdventureMapPlayer.h"
#include "map/ImpossiblePather.h"
#include "map/MapPath.h"
#include "map/FogOfWarController.h"
#include "map/HintableObject.h"
#include "map/MapPointOfInterestKinds.h"
#include "map/MapSmallObjects.h"
#include "map/MapPointOfInterestPvPOpponent.h"
#include "map/MapStoryPoints.h"
#include "map/MapTile.h"
#include "map/ObjectSelectorAdventureMap.h"
#include "battle/BattleController.h"
#include "battle/BattleStates.h"
#include "battle/BattleUnitHealthLine.h"
#include "battle/BattleUnitPlaceController.h"
#include "battle/UnitController.h"
#include "battle/UnitEquipper.h"
#include "battle/BattleWeapons.h"
#include "orders/Order2Scheduler.h"
#include "shop/FullscreenOfferPopup.h"
#include "shop/ItemInfoHint.h"
#include "shop/OfferWidgetView.h"
#include "shop/OffersController.h"
#include "shop/ShopContentItemView.h"
#include "shop/ShopFreeItemView.h"
#include "shop/ShopItemView.h"
#include "shop/ShopOfferView.h"
#include "shop/ShopPopup.h"
#include "story/CameraMoveTutorialPopup.h"
#include "story/LightningFader.h"
#include "story/cutscenes/CutsceneCreateStorage.h"
#include "story/cutscenes/CutsceneIntro.h"
#include "story/cutscenes/CutsceneShowFiredVan.h"
#include "story/cutscenes/CutscenesOnTheMap.h"
#include "story/cutscenes/CutsceneShowMilitantStumps.h"
#include "story/cutscenes/StormMaterial.h"
#include "story/dialogue/DialoguePopup.h"
#include "story/dialogue/DialogueSystem.h"
#include "story/hints/HintSystem.h"
#include "story/quests/QuestHintBehaviours.h"
#include "story/quests/QuestSubtargets.h"
#include "story/quests/QuestTable.h"
#include "story/quests/QuestTargetTakeResources.h"
#include "story/quests/QuestTargetsCamp.h"
#include "story/quests/QuestTargetsTaskList.h"
#include "story/scenario/CampAdditionalSteps.h"
#include "story/scenario/GameScenarioStepDialog.h"
#include "story/scenario/GameScenarioStepQuest.h"
#include "story/scenario/GameScenarioStepsSimple.h"
#include "story/scenario/GameScenarioSystem.h"
#include "story/scenario/MapAdditionalSteps.h"
#include "story/scenario/StepDialogPlayerNearObject.h"
#include "ui/RewardItemView.h"
#include "ui/camp/AddedResourceView.h"
#include "ui/camp/BuildingInteractionPopup.h"
#include "ui/camp/CustomObjectPopupBase.h"
#include "ui/camp/LocationStage.h"
#include "ui/camp/ObjectInteractionPopup.h"
#include "ui/camp/OrderProgressLine.h"
#include "ui/camp/OrderProgressViewController.h"
#include "ui/camp/OrderTargetIcon.h"
#include "ui/camp/PlayerReturnPopup.h"
#include "ui/camp/VanInteractionPopup.h"
#include "ui/camp/buildmenu/BuildingMenuItemView.h"
#include "ui/camp/buildmenu/BuildingMenuPopup.h"
#include "ui/camp/buildmenu/VanUpgradePopup.h"
#include "ui/camp/popups/BuildingCraftPopup.h"
#include "ui/camp/popups/BuildingProcessPopup.h"
#include "ui/camp/popups/BuildingStoragePopup.h"
#include "ui/camp/popups/BuildingUpgradePopup.h"
#include "ui/camp/popups/BuyForHardPopup.h"
#include "ui/camp/popups/RequiredResourceView.h"
#include "ui/camp/popups/SingleCraftBuildingInteractionPopup.h"
#include "ui/camp/popups/StoragePopup.h"
#include "ui/camp/popups/StorageSlotView.h"
#include "ui/camp/popups/UICraftItem.h"
#include "ui/character/CharacterBattleInfoView.h"
#include "ui/character/CharacterEquipmentItemView.h"
#include "ui/character/CharacterInfoIconView.h"
#include "ui/character/CharacterItemFoodView.h"
#include "ui/character/CharacterPopup.h"
#include "ui/character/CharacterSelectionPopup.h"
#include "ui/character/CharacterStatusPopup.h"
#include "ui/character/CharacterTentItemView.h"
#include "ui/character/HealingCharacterProcessPopup.h"
#include "ui/character/ItemsFoodPopup.h"
#include "ui/character/ItemsGatherPopup.h"
#include "ui/character/ItemsPopup.h"
#include "ui/character/MedicalTentPopup.h"
#include "ui/meta/AdventureMapUI.h"
#include "ui/battle/BattleStartPopup.h"
#include "ui/battle/BattleUI.h"
#include "ui/meta/AnimatedCounter.h"
#include "ui/meta/DebugTools.h"
#include "ui/meta/CastleRepairPopup.h"
#include "ui/pvp/PvPRatingsTablePopup.h"
#include "ui/pvp/PvPStealFromOpponentStoragePopup.h"
#include "battle/pvp/BattlePvPController.h"
#include "battle/pvp/PvPCampScenery.h"
#include "ui/meta/LevelUpPopup.h"
#include "ui/meta/MainUiView.h"
#include "ui/meta/MetaDebugCheats.h"
#include "ui/meta/ProfileAndSettingsPopup.h"
#include "ui/meta/QuestView.h"
#include "ui/meta/StorageItemCounter.h"
#include "ui/orders/OrderActionsPopup.h"
#include "ui/orders/OrderFinishNowConfirmationPopup.h"
#include "ui/orders/OrderSpeedupPopup.h"
#include "ui/orders/OrderView.h"
#include "ui/orders/OrdersPanelController.h"
#include "ui/orders/TryFinishOrderButFullStoragePopup.h"

namespace game {

// Fills the registry it is given, and also changes state outside it: the layer list, the order
// scheduler maker and the quest table builder are set through static calls, so a second call with
// another registry would set those three again. The five layer names are turned into std::string
// objects for the list. To add a class, include its header above and add one Register line with
// its name. The compiler does not compare the string with the type, so a misspelled name or a
// string copied from the line above still builds.
void RegisterGameComponents(engine::ClassRegistry& registry) {
    // the layers the game's templates put objects on, the same in every engine
    engine::LayerMask::SetProjectLayers(
        {std::string(Constants::GROUND_LAYER_NAME), std::string(Constants::LAYER_MASK_NAME_CHARACTER),
         std::string(Constants::ADVMAP_TILE_LAYER_NAME), std::string(Constants::LAYER_MASK_NAME_OBSTACLE_MAP_OBJECT),
         std::string(Constants::LAYER_MASK_NAME_OBSTACLE_BATTLE)});
    // the makers of the classes that lower layers know only by an interface
    IOrder2Scheduler::SetMaker(&Order2Scheduler::Make);
    // Passes the address of Build and does not call it, so no quest table is made at this point.
    // The builder's header is under data/quests and the table's under story/quests, so this line
    // joins the two without the data side having to include the story side. The scheduler line
    // above follows the same pattern: the interface comes from data/orders and the concrete class
    // from orders.
    QuestTableBuilder::Set(&QuestTable::Build);
    // shell
    registry.Register<GameCompositionRoot>("GameContextRoot").CompositionRoot();
    // GameFactory::Setup takes an IGameController, and its header does not include this class.
    // Changes to the concrete controller therefore leave the factory's declaration alone as long
    // as the interface stays the same.
    registry.Register<GameController>("GameController");
    registry.Register<LoadingManager>("LoadingManager");
    registry.Register<GameFader>("GameFader");
    // Making a GameFactory does not make it ready for use. It declares no constructor, its OnStart
    // calls Inject, and the stage roots, the game controller and the player logic arrive
    // separately through SetRoots and Setup. Code that obtains the factory early must keep these
    // steps apart.
    registry.Register<GameFactory>("GameFactory");
    // The strings in this function name classes. The stageName that GameFactory::CreateGameStage
    // and CanCreateGameStage take is a separate argument, and no line here ties a stage name to
    // StageBase, LocationStage or Stage3d. Renaming a stage and renaming a class are therefore two
    // different changes.
    registry.Register<StageBase>("StageBase");
    registry.Register<LocationStage>("LocationStage");
    registry.Register<SystemChangesEventSender>("SystemChangesEventSender");
    registry.Register<NotificationsController>("NotificationsController");
    registry.Register<CountryDetector>("CountryDetector");
    // downloadable bundles
    registry.Register<DLCSystem>("DLCSystem");
    registry.Register<DLCItem>("DLCItem");
    registry.Register<DLCItemStartLoader>("DLCItemStartLoader");
    // This loader and the one on the next line are both made known to the registry. Registering
    // them does not choose between them; that choice is made wherever one of the two names or
    // types is used.
    registry.Register<BundleTemplateLoaderSimple>("BundleTemplateLoaderSimple");
    registry.Register<BundleTemplateLoaderFromSet>("BundleTemplateLoaderFromSet");
    // saves
    registry.Register<LocalRepository>("LocalRepository");
    // GameFactory receives its player logic as an IPlayerLogic through Setup, so it is the
    // interface, not this class name, that the factory's callers depend on.
    registry.Register<PlayerLogic>("PlayerLogic");
    registry.Register<NetworkManager>("NetworkManager");
    // The local and the remote repository are both registered with no condition, so this function
    // does not decide where a save is read from or written to.
    registry.Register<RemoteRepository>("RemoteRepository");
    // design data
    registry.Register<GameData>("GameData");
    registry.Register<EpisodeInfo>("EpisodeInfo");
    registry.Register<QuestInfo>("QuestInfo");
    // The quest classes come in three families told apart by prefix: QuestTarget, then
    // QuestSubtarget, then QuestHint. The prefix is part of the name, so a new class should keep
    // the one of its family and go in that run.
    registry.Register<QuestTargetTakeResources>("QuestTargetTakeResources");
    // There is no include named after this class; its declaration arrives with another of the
    // included headers. The same holds for many lines below, so an include that seems to serve a
    // single class may in fact serve several, and removing it can break lines in more than one
    // group.
    registry.Register<QuestTargetTakeResourcesForBuilding>("QuestTargetTakeResourcesForBuilding");
    registry.Register<QuestTargetTakeResourcesForCrafting>("QuestTargetTakeResourcesForCrafting");
    // A separate entry next to QuestTargetTakeResourcesForCrafting and not a replacement for it.
    // Both names stay bound, so each can be asked for without affecting the other.
    registry.Register<QuestTargetTakeResourcesForCraftingAlt>("QuestTargetTakeResourcesForCraftingAlt");
    registry.Register<QuestTargetTakeResourcesForCustomObject>("QuestTargetTakeResourcesForCustomObject");
    registry.Register<QuestTargetUpgradeBuilding>("QuestTargetUpgradeBuilding");
    // Easy to confuse with two entries further down: this name starts with QuestTarget and ends in
    // the plural Values, while QuestSubtargetCommonParameterValue is singular and has a longer
    // sibling ending in AsOneTarget. Three types and three strings are involved, and swapping two
    // of the strings would still compile.
    registry.Register<QuestTargetCommonParameterValues>("QuestTargetCommonParameterValues");
    registry.Register<QuestTargetCreateBuilding>("QuestTargetCreateBuilding");
    registry.Register<QuestTargetEquipItems>("QuestTargetEquipItems");
    registry.Register<QuestTargetFeedCharacter>("QuestTargetFeedCharacter");
    // Belongs to the QuestTarget family in spite of the word Subtargets in its name. The classes
    // that begin with QuestSubtarget are registered one by one after the healing targets.
    registry.Register<QuestTargetSubtargetsList>("QuestTargetSubtargetsList");
    registry.Register<QuestTargetContactWithFarm>("QuestTargetContactWithFarm");
    registry.Register<QuestTargetCustomObject>("QuestTargetCustomObject");
    registry.Register<QuestTargetDestroyMilitantStumps>("QuestTargetDestroyMilitantStumps");
    // The start and the end of healing are two target classes with an entry each. A third healing
    // class, QuestSubtargetHealingCharacter, is in the subtarget run, so a change to healing
    // quests may touch three lines.
    registry.Register<QuestTargetHealingStartCharacter>("QuestTargetHealingStartCharacter");
    registry.Register<QuestTargetHealingEndCharacter>("QuestTargetHealingEndCharacter");
    registry.Register<QuestSubtargetCommonParameterValue>("QuestSubtargetCommonParameterValue");
    registry.Register<QuestSubtargetCommonParameterValueAsOneTarget>("QuestSubtargetCommonParameterValueAsOneTarget");
    registry.Register<QuestSubtargetDoBattles>("QuestSubtargetDoBattles");
    // Equipping is covered by several classes that differ only in part of the name: this one, the
    // ByType variant on the next line, QuestTargetEquipItems above and QuestHintEquipCharacter
    // below. Check the prefix as well as the ending when editing any of them.
    registry.Register<QuestSubtargetEquipCharacter>("QuestSubtargetEquipCharacter");
    registry.Register<QuestSubtargetEquipCharacterByType>("QuestSubtargetEquipCharacterByType");
    registry.Register<QuestSubtargetFeedAnyFromCharacters>("QuestSubtargetFeedAnyFromCharacters");
    registry.Register<QuestSubtargetHealingCharacter>("QuestSubtargetHealingCharacter");
    registry.Register<QuestSubtargetMoveTheVanToHintableTaggedMapTile>("QuestSubtargetMoveTheVanToHintableTaggedMapTile");
    registry.Register<QuestSubtargetMoveTheVanToOffsetPoint>("QuestSubtargetMoveTheVanToOffsetPoint");
    registry.Register<QuestSubtargetMoveToNearestPOI>("QuestSubtargetMoveToNearestPOI");
    registry.Register<QuestSubtargetOpenAdvMap>("QuestSubtargetOpenAdvMap");
    registry.Register<QuestSubtargetTakedItem>("QuestSubtargetTakedItem");
    registry.Register<QuestSubtargetTakedItemType>("QuestSubtargetTakedItemType");
    registry.Register<QuestSubtargetVanLevel>("QuestSubtargetVanLevel");
    registry.Register<QuestSubtargetVisitMapPOIs>("QuestSubtargetVisitMapPOIs");
    registry.Register<QuestSubtargetWinEnemies>("QuestSubtargetWinEnemies");
    // The hint classes of quests start here. They are bound like the targets, by name only; which
    // hint goes with which target is not stated by these lines.
    registry.Register<QuestHintAdvMapShowNearestEnemy>("QuestHintAdvMapShowNearestEnemy");
    registry.Register<QuestHintAdvMapShowPOI>("QuestHintAdvMapShowPOI");
    registry.Register<QuestHintCraftAnyInBuilding>("QuestHintCraftAnyInBuilding");
    registry.Register<QuestHintEquipCharacter>("QuestHintEquipCharacter");
    registry.Register<QuestHintFeedCharacters>("QuestHintFeedCharacters");
    registry.Register<QuestHintFinishOrderForFree>("QuestHintFinishOrderForFree");
    registry.Register<QuestHintHealCharacter>("QuestHintHealCharacter");
    registry.Register<QuestHintShowResourcesMiningType>("QuestHintShowResourcesMiningType");
    registry.Register<QuestHintUsingSpeedup>("QuestHintUsingSpeedup");
    registry.Register<HintSystem>("HintSystem");
    // Registers the component class only. The object that GameFactory::CreateHintPointer returns
    // is a GameObject, and the factory keeps its own template reference for it, so replacing the
    // pointer's look and replacing its class are separate changes.
    registry.Register<HintPointer>("HintPointer");
    // stand-ins until their services land
    registry.Register<Stage3d>("Stage3d");
    registry.Register<GameScenarioSystem>("GameScenarioSystem");
    registry.Register<DialogueSystem>("DialogueSystem");
    // The scenario steps do not share one prefix. Some begin with GameScenarioStep,
    // GameScenarioCollectResources lacks the word Step, and the later ones begin with Step alone,
    // so a search for one prefix finds only part of the list.
    registry.Register<GameScenarioStepQuest>("GameScenarioStepQuest");
    registry.Register<GameScenarioStepDialog>("GameScenarioStepDialog");
    // Compare with StepDialogPlayerNearObject a few lines down: one name has ObjectNearObject and
    // the other PlayerNearObject. They are different classes, and each must keep its own string.
    registry.Register<GameScenarioStepDialogObjectNearObject>("GameScenarioStepDialogObjectNearObject");
    registry.Register<GameScenarioStepPlayerLevel>("GameScenarioStepPlayerLevel");
    registry.Register<GameScenarioStepShowSpecialOffer>("GameScenarioStepShowSpecialOffer");
    registry.Register<GameScenarioStepWaitingForOverMoveTutorial>("GameScenarioStepWaitingForOverMoveTutorial");
    registry.Register<GameScenarioCollectResources>("GameScenarioCollectResources");
    registry.Register<StepDialogPlayerNearObject>("StepDialogPlayerNearObject");
    registry.Register<StepDialogPlayerNearRuinsBandit>("StepDialogPlayerNearRuinsBandit");
    // The four enablers form two pairs, one for the location and one for the adventure map, each
    // with a start class and an end class. Each has its own line, so leaving one out does not
    // disturb the other three and is easy to overlook.
    registry.Register<StepLocationInteractionStartEnabler>("StepLocationInteractionStartEnabler");
    registry.Register<StepLocationInteractionEndEnabler>("StepLocationInteractionEndEnabler");
    registry.Register<StepDisableObjects>("StepDisableObjects");
    registry.Register<StepStartCutscene>("StepStartCutscene");
    registry.Register<StepEndCutscene>("StepEndCutscene");
    registry.Register<StepMoveCameraToEntityWithTag>("StepMoveCameraToEntityWithTag");
    registry.Register<StepAdvMapInteractionStartEnabler>("StepAdvMapInteractionStartEnabler");
    registry.Register<StepAdvMapInteractionEndEnabler>("StepAdvMapInteractionEndEnabler");
    registry.Register<StepInjectMapPoiDialogueChoices>("StepInjectMapPoiDialogueChoices");
    // This is the scenario step. CameraMoveTutorialPopup is a class of its own and is registered
    // with the popups, while GameScenarioStepWaitingForOverMoveTutorial is another step higher up
    // in this group.
    registry.Register<StepMoveCameraTutorial>("StepMoveCameraTutorial");
    registry.Register<StepReposUnits>("StepReposUnits");
    // shop and offers
    registry.Register<OffersController>("OffersController");
    // Differs from OffersController on the line above by more than a plural: it is a second
    // controller with its own type and name. It has no include named after it, as is also the case
    // for ShopRealItemView, ShopCharacterItemView and ShopItemOrderSlotView below.
    registry.Register<OfferWidgetsController>("OfferWidgetsController");
    registry.Register<OfferWidgetView>("OfferWidgetView");
    registry.Register<FullscreenOfferPopup>("FullscreenOfferPopup");
    registry.Register<ShopContentItemView>("ShopContentItemView");
    registry.Register<ItemInfoHint>("ItemInfoHint");
    registry.Register<ShopPopup>("ShopPopup");
    registry.Register<ShopItemView>("ShopItemView");
    registry.Register<ShopRealItemView>("ShopRealItemView");
    registry.Register<ShopCharacterItemView>("ShopCharacterItemView");
    registry.Register<ShopFreeItemView>("ShopFreeItemView");
    registry.Register<ShopItemOrderSlotView>("ShopItemOrderSlotView");
    registry.Register<ShopOfferView>("ShopOfferView");
    // From here to the end of the group the classes are no longer shop ones: they are the castle
    // repair popup and the PvP screens, whose headers come from ui/meta and ui/pvp.
    registry.Register<CastleRepairPopup>("CastleRepairPopup");
    registry.Register<PvPRatingsTablePopup>("PvPRatingsTablePopup");
    registry.Register<PvPRatingsTableLine>("PvPRatingsTableLine");
    registry.Register<PvPStealFromOpponentStoragePopup>("PvPStealFromOpponentStoragePopup");
    registry.Register<UIPvPCharacterLine>("UIPvPCharacterLine");
    // the raid on a rival camp
    registry.Register<BattlePvPController>("BattlePvPController");
    // Not the same class as InitState, which is registered with the battles. The two strings
    // differ only by the PvP ending, so using the shorter one here would put two types under one
    // name.
    registry.Register<InitStatePvP>("InitStatePvP");
    registry.Register<BattleUnitPlacesCleaner>("BattleUnitPlacesCleaner");
    registry.Register<PvPCampBuilding>("PvPCampBuilding");
    registry.Register<PvPCampResource>("PvPCampResource");
    registry.Register<RepairPhaseState>("RepairPhaseState");
    // message bus and input relays
    registry.Register<BaseTapEventsSender>("BaseTapEventsSender");
    registry.Register<ShortLongTapsSender>("ShortLongTapsSender");
    registry.Register<SwipeSender>("SwipeSender");
    registry.Register<Contact2DMessages>("Contact2DMessages");
    registry.Register<CustomEventDispatcher>("CustomEventDispatcher");
    // analytics
    registry.Register<AnalyticsSetuper>("AnalyticsSetuper");
    registry.Register<AttributionService>("AttributionService");
    registry.Register<CommonEvent>("CommonEvent");
    registry.Register<ClickHouseServerAnalyticsEvent>("ClickHouseServerAnalyticsEvent");
    registry.Register<AnalyticsServiceEvent>("AnalyticsServiceEvent");
    registry.Register<SocialServiceEvent>("SocialServiceEvent");
    registry.Register<LogScreen>("LogScreen");
    registry.Register<SocialServiceWrapper>("SocialServiceWrapper");
    // popups
    registry.Register<UISystem>("UISystem");
    registry.Register<LayerTagProvider>("LayerTagProvider");
    // The base popup has an entry of its own besides those of the specific popups. GameFactory
    // returns the building and healing process popups as BasePopup pointers, and its
    // OnPopupCreated event carries the same type, so a change to this class reaches code that
    // knows no narrower type.
    registry.Register<BasePopup>("BasePopup");
    registry.Register<BasePopupCounter>("BasePopupCounter");
    registry.Register<InfoPopup>("InfoPopup");
    registry.Register<HintPopup>("HintPopup");
    // The other dialogue class, DialogueSystem, is registered with the scenario steps although
    // both headers are in story/dialogue, so work on dialogues involves two groups of this
    // function.
    registry.Register<DialoguePopup>("DialoguePopup");
    registry.Register<CutsceneBoxView>("CutsceneBoxView");
    registry.Register<CameraMoveTutorialPopup>("CameraMoveTutorialPopup");
    registry.Register<LightningFader>("LightningFader");
    registry.Register<HealthBar>("HealthBar");
    registry.Register<ScrollWithButtons>("ScrollWithButtons");
    registry.Register<TouchKeyboardHelper>("TouchKeyboardHelper");
    registry.Register<TabView>("TabView");
    // localisation
    registry.Register<LocalizationManager>("LocalizationManager");
    registry.Register<LocalizeText>("LocalizeText");
    // This class and LocalizeComposedText are registered under their own names next to
    // LocalizeText, because an entry covers exactly the type named in its line. An entry for a
    // related class does not stand in for them.
    registry.Register<LocalizeRichText>("LocalizeRichText");
    registry.Register<LocalizeComposedText>("LocalizeComposedText");
    registry.Register<LocalizeFont>("LocalizeFont");
    registry.Register<LocalizeSprite>("LocalizeSprite");
    // A second sprite class beside LocalizeSprite, with a header and a string of its own. The
    // ending Default does not mean that it is used when the other name is not found.
    registry.Register<LocalizeSpriteDefault>("LocalizeSpriteDefault");
    // world-anchored UI, screen pointers, reward cells
    registry.Register<UIFollowToWorldObject>("UIFollowToWorldObject");
    registry.Register<SafeAreaFitter>("SafeAreaFitter");
    registry.Register<SafeAreaShift>("SafeAreaShift");
    registry.Register<TextRevealer>("TextRevealer");
    registry.Register<ScreenPointer>("ScreenPointer");
    registry.Register<ScreenPointerController>("ScreenPointerController");
    registry.Register<ScreenPointerIcon>("ScreenPointerIcon");
    registry.Register<RewardItemView>("RewardItemView");
    // outside links and web commands
    registry.Register<OpenURLController>("OpenURLController");
    registry.Register<ParentalGateController>("ParentalGateController");
    registry.Register<NetworkRequestController>("NetworkRequestController");
    // screen and motion components
    registry.Register<AspectRatioDeactivator>("AspectRatioDeactivator");
    registry.Register<AspectRatioScaler>("AspectRatioScaler");
    // Four entries here are close in spelling and far apart in meaning: DestroyObject,
    // DestroyObjectOnAwake, DestroyTimer and DontDestroyObject. Swapping two of their strings
    // would compile and would put the wrong class behind each name, so compare type and string
    // when moving these lines.
    registry.Register<DestroyObject>("DestroyObject");
    registry.Register<DestroyObjectOnAwake>("DestroyObjectOnAwake");
    registry.Register<DestroyTimer>("DestroyTimer");
    registry.Register<DontDestroyObject>("DontDestroyObject");
    registry.Register<FPSController>("FPSController");
    registry.Register<GroundRowMover>("GroundRowMover");
    registry.Register<InputSwipeController>("InputSwipeController");
    registry.Register<ScreenEnterExitEvents>("ScreenEnterExitEvents");
    registry.Register<StartMover>("StartMover");
    registry.Register<StartRotator>("StartRotator");
    // One of three swipe classes in this function. InputSwipeController is a few lines up and
    // SwipeSender stands with the input relays, each from a header of its own.
    registry.Register<SwipeController>("SwipeController");
    // count-down timers
    registry.Register<CountDownTimer>("CountDownTimer");
    // UI effects
    registry.Register<PulsationEffect>("PulsationEffect");
    registry.Register<ScaleAnimator>("ScaleAnimator");
    registry.Register<ShowHideCanvasGroup>("ShowHideCanvasGroup");
    registry.Register<VibrationEffect>("VibrationEffect");
    // charts
    registry.Register<ChartBase>("ChartBase");
    registry.Register<ChartViewData>("ChartViewData");
    // layout adapters
    registry.Register<HorizVertCanvasScalerAdapter>("HorizVertCanvasScalerAdapter");
    registry.Register<HorizVertUIItemAdapter>("HorizVertUIItemAdapter");
    registry.Register<ScrollSensitivityAdapter>("ScrollSensitivityAdapter");
    registry.Register<UIRotator>("UIRotator");
    // small scene components
    registry.Register<FrictionJoint3D>("FrictionJoint3D");
    // No preprocessor condition surrounds this line, so the class is registered in every build
    // that compiles this function. The same is true of the debug classes listed with the main
    // screen.
    registry.Register<MetaDebugCheats>("MetaDebugCheats");
    // state machines
    registry.Register<BaseStateMachine>("BaseStateMachine");
    // Covers this class alone. The particular states of battles, characters and animals have their
    // own lines further down, and a new state needs one too; the entry for the base does not bring
    // it in.
    registry.Register<BaseStateMachineState>("BaseStateMachineState");
    // camera rig
    registry.Register<CameraController2>("CameraController2");
    registry.Register<CameraBounderMinMax>("CameraBounderMinMax");
    registry.Register<CameraBounderSetBoxColliders>("CameraBounderSetBoxColliders");
    // object selection
    registry.Register<ObjectSelectorLocation>("ObjectSelectorLocation");
    // A third selector, ObjectSelectorBattle, is registered with the battles, so a change that
    // concerns all selectors has to look there as well.
    registry.Register<ObjectSelectorAdventureMap>("ObjectSelectorAdventureMap");
    // The adventure map starts here and runs to CastleView. Its names use two spellings,
    // AdventureMap and AdvMap, and some entries such as MapPath and ImpossiblePather have neither,
    // so search for more than one form.
    registry.Register<AdventureMap>("AdventureMap");
    registry.Register<MapTile>("MapTile");
    registry.Register<AdventureMapController>("AdventureMapController");
    registry.Register<AdventureMapPlayer>("AdventureMapPlayer");
    registry.Register<AdvMapMovement>("AdvMapMovement");
    registry.Register<MapPath>("MapPath");
    registry.Register<ImpossiblePather>("ImpossiblePather");
    registry.Register<AdventureMapCastle>("AdventureMapCastle");
    registry.Register<AdventureMapUI>("AdventureMapUI");
    // Not to be taken for CharacterStatusPopup, which is registered with the character card. This
    // class, MapOpenerTrigger and CastleView are declared in included headers that bear other
    // names.
    registry.Register<StatusPopupController>("StatusPopupController");
    registry.Register<MapOpenerTrigger>("MapOpenerTrigger");
    registry.Register<CastleView>("CastleView");
    // battles
    registry.Register<BattleController>("BattleController");
    // The battle states follow from here to ShowResultsState. A Register call receives a type and
    // a name and nothing about succession, so the order of a battle's states is not something to
    // change by moving these lines.
    registry.Register<InitState>("InitState");
    registry.Register<ReposMyArmyState>("ReposMyArmyState");
    registry.Register<BattleProcessState>("BattleProcessState");
    registry.Register<ShowResultsState>("ShowResultsState");
    registry.Register<UnitController>("UnitController");
    registry.Register<BattleUnitHealthLine>("BattleUnitHealthLine");
    registry.Register<UnitEquipper>("UnitEquipper");
    registry.Register<WeaponController>("WeaponController");
    registry.Register<RangedWeaponController>("RangedWeaponController");
    registry.Register<RangedWeaponProjectile>("RangedWeaponProjectile");
    // Differs from the line above only by the ending Inst. They are two classes, so both entries
    // are needed for both names to be known.
    registry.Register<RangedWeaponProjectileInst>("RangedWeaponProjectileInst");
    registry.Register<ElectricLineVfx>("ElectricLineVfx");
    registry.Register<BattleUnitPlaceController>("BattleUnitPlaceController");
    registry.Register<ObjectSelectorBattle>("ObjectSelectorBattle");
    registry.Register<BattleUI>("BattleUI");
    registry.Register<BattleStartPopup>("BattleStartPopup");
    // The list returns to the adventure map here, after the battle screens, and goes on to
    // HintableObject. Map classes are thus found in two runs, the first one just before the
    // battles.
    registry.Register<FogOfWarController>("FogOfWarController");
    registry.Register<MapPointOfInterestDialogueInfo>("MapPointOfInterestDialogueInfo");
    registry.Register<MapPointOfInterestResource>("MapPointOfInterestResource");
    registry.Register<MapPointOfInterestEnemy>("MapPointOfInterestEnemy");
    // MapPointOfInterestDialogueInfo, registered three lines earlier, is a different class whose
    // name begins with this whole name. When renaming by text search, match the complete string or
    // both will change.
    registry.Register<MapPointOfInterestDialogue>("MapPointOfInterestDialogue");
    registry.Register<MapPointOfInterestLocation>("MapPointOfInterestLocation");
    // MapOpenerTrigger in the first run of map classes is a separate component. The point of
    // interest and the trigger have no shared entry.
    registry.Register<MapPointOfInterestMapOpener>("MapPointOfInterestMapOpener");
    registry.Register<MapPointOfInterestSimpleInteract>("MapPointOfInterestSimpleInteract");
    registry.Register<MapPointOfInterestPvPOpponent>("MapPointOfInterestPvPOpponent");
    registry.Register<MapPointOfInterestAdvMap1_Boss1>("MapPointOfInterestAdvMap1_Boss1");
    registry.Register<MapPointOfInterestBanditNearRuins>("MapPointOfInterestBanditNearRuins");
    // The broken bridge appears in several groups, with a separate class in each: this map point,
    // CustomObjectBrokenBridge and ShowBrokenBridgeFirstTime with the camp objects, and
    // CutsceneShowBrokenBridge with the cutscenes. Renaming or removing one does not carry over to
    // the others.
    registry.Register<MapPointOfInterestBrokenBridge>("MapPointOfInterestBrokenBridge");
    registry.Register<MapPointOfInterestRizezevu>("MapPointOfInterestRizezevu");
    registry.Register<MapPointOfInterestRuins>("MapPointOfInterestRuins");
    registry.Register<MapPointOfInterestStumpAttackingCastle>("MapPointOfInterestStumpAttackingCastle");
    registry.Register<HintableObject>("HintableObject");
    // camp screens: bubbles, order markers, the welcome-back popup
    registry.Register<ObjectInteractionPopup>("ObjectInteractionPopup");
    // GameFactory has a creation method for each of the two bubbles, and they give back different
    // types: CreateObjectInteractionPopup returns an IObjectInteractionPopup, while
    // CreateBuildingInteractionPopup returns a plain BasePopup. A caller cannot swap one for the
    // other without changing its own code.
    registry.Register<BuildingInteractionPopup>("BuildingInteractionPopup");
    registry.Register<OrderTargetIcon>("OrderTargetIcon");
    // GameFactory declares separate offsets for the two order markers: y is 130 for the icon and
    // 350 for the progress line. Over the same node that leaves 350 - 130 = 220 between their
    // anchor points, so a taller icon or line has to fit in that space or the constants must
    // change with it.
    registry.Register<OrderProgressLine>("OrderProgressLine");
    registry.Register<OrderProgressViewController>("OrderProgressViewController");
    registry.Register<PlayerReturnPopup>("PlayerReturnPopup");
    registry.Register<BuildingCraftPopup>("BuildingCraftPopup");
    registry.Register<BuildingUpgradePopup>("BuildingUpgradePopup");
    registry.Register<BuildingProcessPopup>("BuildingProcessPopup");
    registry.Register<BuildingStoragePopup>("BuildingStoragePopup");
    registry.Register<BuyForHardPopup>("BuyForHardPopup");
    registry.Register<UICraftItem>("UICraftItem");
    registry.Register<RequiredResourceView>("RequiredResourceView");
    registry.Register<SingleCraftBuildingInteractionPopup>("SingleCraftBuildingInteractionPopup");
    // A class of its own beside BuildingStoragePopup, and not its base by virtue of the shorter
    // name. BuildingStoragePopup is bound a few lines above.
    registry.Register<StoragePopup>("StoragePopup");
    registry.Register<StorageSlotView>("StorageSlotView");
    // Registered separately from StorageSlotView, so a slot uses whichever of the two classes is
    // named for it. This line does not add dragging to the plain slot.
    registry.Register<StorageSlotViewDragAndDrop>("StorageSlotViewDragAndDrop");
    // Goes by name with PlayerReturnPopup, which is registered earlier in the group, ahead of the
    // building popups.
    registry.Register<PlayerReturnCompleteOrderView>("PlayerReturnCompleteOrderView");
    registry.Register<AddedResourceView>("AddedResourceView");
    registry.Register<BuildingMenuPopup>("BuildingMenuPopup");
    registry.Register<BuildingMenuItemView>("BuildingMenuItemView");
    registry.Register<VanUpgradePopup>("VanUpgradePopup");
    // the main screen
    registry.Register<MainUiView>("MainUiView");
    registry.Register<QuestsController>("QuestsController");
    registry.Register<QuestView>("QuestView");
    registry.Register<ProfileAndSettingsPopup>("ProfileAndSettingsPopup");
    registry.Register<LanguageSelectionPopup>("LanguageSelectionPopup");
    registry.Register<LevelUpPopup>("LevelUpPopup");
    registry.Register<LevelUpWatcher>("LevelUpWatcher");
    // This class, DebugSettingsPopup and SaveLoadSlotController are listed among the main screen's
    // classes and have no includes named after them, so check which header declares them before
    // tidying the include list.
    registry.Register<DebugUIInfo>("DebugUIInfo");
    registry.Register<DebugSettingsPopup>("DebugSettingsPopup");
    registry.Register<SaveLoadSlotController>("SaveLoadSlotController");
    registry.Register<StorageAddedResourceInfo>("StorageAddedResourceInfo");
    registry.Register<AnimatedCounter>("AnimatedCounter");
    registry.Register<StorageItemCounter>("StorageItemCounter");
    // the order strip and what its views open
    registry.Register<OrdersPanelController>("OrdersPanelController");
    registry.Register<OrderView>("OrderView");
    registry.Register<OrderActionsPopup>("OrderActionsPopup");
    registry.Register<OrderActionsBackTapCharacterCatcher>("OrderActionsBackTapCharacterCatcher");
    registry.Register<OrderFinishNowConfirmationPopup>("OrderFinishNowConfirmationPopup");
    registry.Register<TryFinishOrderButFullStoragePopup>("TryFinishOrderButFullStoragePopup");
    registry.Register<OrderSpeedupPopup>("OrderSpeedupPopup");
    registry.Register<SpeedupItemView>("SpeedupItemView");
    // camera, animation and back-key helpers
    registry.Register<CameraFollowSimple>("CameraFollowSimple");
    // Camera classes are spread over the function. CameraController2 and its two bounders form the
    // camera rig group, this line and the one above hold two more, and
    // CameraRenderSettingsSwitcher is with the scene utilities.
    registry.Register<CameraMoveAndZoomController>("CameraMoveAndZoomController");
    registry.Register<ButtonPressScaleAnimation>("ButtonPressScaleAnimation");
    registry.Register<ObjectFlyOnPlaceAnimator>("ObjectFlyOnPlaceAnimator");
    registry.Register<ObjectMover>("ObjectMover");
    registry.Register<Sprite2DSimpleAnimator>("Sprite2DSimpleAnimator");
    registry.Register<ButtonBackAutohandler>("ButtonBackAutohandler");
    // joysticks
    registry.Register<TouchJoystick>("TouchJoystick");
    registry.Register<KeyboardJoystick>("KeyboardJoystick");
    registry.Register<TapTouchJoystick>("TapTouchJoystick");
    registry.Register<SlidersJoystick>("SlidersJoystick");
    registry.Register<UniversalJoystick>("UniversalJoystick");
    // The two commands begin with the word Joystick, while the joysticks themselves end with it.
    // All five joysticks are registered side by side, so the input method in use is not decided by
    // this list.
    registry.Register<JoystickButtonCommand>("JoystickButtonCommand");
    registry.Register<JoystickSliderCommand>("JoystickSliderCommand");
    // The characters start here, without a heading of their own: first animation and movement,
    // then the view, then the states.
    registry.Register<CharacterAnimationController>("CharacterAnimationController");
    registry.Register<AnimationActionHandler>("AnimationActionHandler");
    registry.Register<CharacterIdleAnimationState>("CharacterIdleAnimationState");
    registry.Register<AnimationRandomActionTrigger>("AnimationRandomActionTrigger");
    registry.Register<CharacterMovement>("CharacterMovement");
    registry.Register<CharacterPropActivator>("CharacterPropActivator");
    // GameFactory::CreateCharacter returns a GameObject, but its CreateCharacterPopup and
    // CreateCharacterStatusPopup take an ICharacterView. Whoever creates a character therefore has
    // to get from the object to its view before opening a popup for it.
    registry.Register<CharacterView>("CharacterView");
    // Not the same as CharacterIdleAnimationState above, whose name has nearly the same words in
    // another order. Each of the two has its own header.
    registry.Register<CharacterStateIdle>("CharacterStateIdle");
    registry.Register<CharacterStateMoveToTarget>("CharacterStateMoveToTarget");
    registry.Register<CharacterStateCollectResource>("CharacterStateCollectResource");
    registry.Register<CharacterStateBuildBuilding>("CharacterStateBuildBuilding");
    registry.Register<CharacterStateReturnToStorage>("CharacterStateReturnToStorage");
    registry.Register<CharacterStateUpgradeBuilding>("CharacterStateUpgradeBuilding");
    registry.Register<CharacterStateCraft>("CharacterStateCraft");
    registry.Register<CharacterStateCustomAnimation>("CharacterStateCustomAnimation");
    // Separate from CharacterStateReturnToStorage, although both names end in storage. A change to
    // how goods are carried there may have to be made in both classes.
    registry.Register<CharacterStateTakePvPLootToStorage>("CharacterStateTakePvPLootToStorage");
    // camp objects with states, their bubbles and popups
    registry.Register<CustomObjectBase>("CustomObjectBase");
    registry.Register<CustomObjectVan>("CustomObjectVan");
    registry.Register<CustomObjectFarm>("CustomObjectFarm");
    registry.Register<CustomObjectBrokenBridge>("CustomObjectBrokenBridge");
    // GameFactory::CreateCustomObjectPopup is given the popup template by its caller and returns
    // an ICustomObjectPopup, so the popup shown depends on the template passed in and is not
    // picked by this registration.
    registry.Register<CustomObjectPopupBase>("CustomObjectPopupBase");
    registry.Register<NeedResourcesForRepairPopup>("NeedResourcesForRepairPopup");
    registry.Register<NeedResourceItem>("NeedResourceItem");
    registry.Register<ShowBrokenBridgeFirstTime>("ShowBrokenBridgeFirstTime");
    // GameFactory opens the van's popup through a method of its own, CreateVanInteractionPopup,
    // which returns an IVanInteractionPopup and not the ICustomObjectPopup used for other custom
    // objects. VanUpgradePopup is a further class, registered with the camp screens.
    registry.Register<VanInteractionPopup>("VanInteractionPopup");
    // camp resources, spawn zones and scene utilities
    registry.Register<ResourceView>("ResourceView");
    registry.Register<ResourcesAroundDestroyer>("ResourcesAroundDestroyer");
    // Binds the tag class and nothing else. The trunk template is a field of GameFactory, so a
    // different trunk model does not need a change here.
    registry.Register<CinematicTrunkTag>("CinematicTrunkTag");
    // Cube, sphere and composite zones are registered one by one. SpawnZone.h is among the
    // includes, but there is no entry with the name SpawnZone, so a new shape needs its own line
    // and string.
    registry.Register<CubeSpawnZone>("CubeSpawnZone");
    registry.Register<SphereSpawnZone>("SphereSpawnZone");
    registry.Register<CompositeSpawnZone>("CompositeSpawnZone");
    registry.Register<Billboard>("Billboard");
    registry.Register<ClosestFreeSpace>("ClosestFreeSpace");
    registry.Register<CameraRenderSettingsSwitcher>("CameraRenderSettingsSwitcher");
    // camp buildings and the placement grid
    registry.Register<BuildingSystem>("BuildingSystem");
    // A building passes through GameFactory under three types: CreateBuilding returns an
    // IBuildingView, the interaction popups take an IBuilding, and the process popups take the
    // GameObject. Check which of these a caller holds before changing the class or the signatures.
    registry.Register<BuildingView>("BuildingView");
    registry.Register<BuildingAction>("BuildingAction");
    registry.Register<BuildingCraft>("BuildingCraft");
    registry.Register<BuildingHealing>("BuildingHealing");
    registry.Register<BuildingDynamicTitleController>("BuildingDynamicTitleController");
    // GameFactory's title offset is (0, 130), the same values as its order icon offset. They are
    // separate constants, so moving the title leaves the icon where it is, and the other way
    // round.
    registry.Register<BuildingDynamicTitleView>("BuildingDynamicTitleView");
    registry.Register<PlaceableObject>("PlaceableObject");
    registry.Register<PlaceableObjectMultParts>("PlaceableObjectMultParts");
    registry.Register<PlaceableCell>("PlaceableCell");
    registry.Register<ObjectDrag>("ObjectDrag");
    // The animals start here, followed by the location generator; neither has a heading, and
    // neither belongs to the placement grid above.
    registry.Register<AnimalController>("AnimalController");
    registry.Register<AnimalStateIdle>("AnimalStateIdle");
    registry.Register<AnimalStateWalk>("AnimalStateWalk");
    // Registered beside AnimalStateWalk and not in place of it. Both walking states remain
    // available, so removing either line needs a check for uses of that exact name.
    registry.Register<AnimalStateWalk2>("AnimalStateWalk2");
    registry.Register<AnimalStateAttacked>("AnimalStateAttacked");
    registry.Register<AnimalStateDie>("AnimalStateDie");
    registry.Register<AnimalAnimationController>("AnimalAnimationController");
    // Comes from location/animals, not from the battle folder, and is a separate class from
    // AnimalAnimationController above.
    registry.Register<WarriorAnimationController>("WarriorAnimationController");
    registry.Register<AnimalSpawner>("AnimalSpawner");
    registry.Register<LocationGenerator2>("LocationGenerator2");
    // Of the three creator classes only BigObjectsCreatorCustomObjects has an include of the same
    // name. That include should not be dropped just because its own line has gone, since this
    // class and BigObjectsCreatorAnimals also need a declaration.
    registry.Register<BigObjectsCreatorBase>("BigObjectsCreatorBase");
    registry.Register<BigObjectsCreatorCustomObjects>("BigObjectsCreatorCustomObjects");
    registry.Register<BigObjectsCreatorAnimals>("BigObjectsCreatorAnimals");
    // A different class from MapTile, which is registered with the adventure map; this one's
    // header is in location/generator.
    registry.Register<MapTileDescriptor>("MapTileDescriptor");
    // hints
    // the character card, the item pickers, the status bubbles and the medical tent
    registry.Register<CharacterStatusPopup>("CharacterStatusPopup");
    registry.Register<CharacterEquipmentItemView>("CharacterEquipmentItemView");
    registry.Register<CharacterItemFoodView>("CharacterItemFoodView");
    registry.Register<CharacterInfoIconView>("CharacterInfoIconView");
    registry.Register<CharacterBattleInfoView>("CharacterBattleInfoView");
    // GameFactory::OpenPopupAs gives null and destroys the popup when it does not carry the
    // interface asked for. If a popup class stops implementing its interface, this registration
    // still compiles and the failure shows only when the popup is opened.
    registry.Register<CharacterPopup>("CharacterPopup");
    registry.Register<ItemsPopup>("ItemsPopup");
    registry.Register<ItemsFoodPopup>("ItemsFoodPopup");
    registry.Register<ItemsGatherPopup>("ItemsGatherPopup");
    registry.Register<MedicalTentPopup>("MedicalTentPopup");
    registry.Register<CharacterTentItemView>("CharacterTentItemView");
    registry.Register<CharacterSelectionPopup>("CharacterSelectionPopup");
    registry.Register<CharacterSelectionItemView>("CharacterSelectionItemView");
    // GameFactory has separate methods for the two process popups: CreateBuildingProcessPopup
    // needs only the building, while CreateHealingProcessPopup also takes the CharacterData. Both
    // return a BasePopup, so the difference is in what must be supplied and not in what comes
    // back.
    registry.Register<HealingCharacterProcessPopup>("HealingCharacterProcessPopup");
    // From here on the entries are for cutscenes, beginning with StormMaterial and ColorLookup,
    // which do not carry the Cutscene prefix that the rest share.
    registry.Register<StormMaterial>("StormMaterial");
    registry.Register<ColorLookup>("ColorLookup");
    registry.Register<CutsceneIntro>("CutsceneIntro");
    registry.Register<CutsceneCreateStorage>("CutsceneCreateStorage");
    registry.Register<CutsceneShowMilitantStumps>("CutsceneShowMilitantStumps");
    registry.Register<CutsceneShowFiredVan>("CutsceneShowFiredVan");
    registry.Register<CutsceneShowBrokenBridge>("CutsceneShowBrokenBridge");
    // The castle has three cutscene classes with a common beginning: this one, WithBattle and
    // Back. Each name is bound in full, so the shorter one does not cover the longer two.
    registry.Register<CutsceneShowCastle>("CutsceneShowCastle");
    registry.Register<CutsceneShowCastleWithBattle>("CutsceneShowCastleWithBattle");
    registry.Register<CutsceneShowCastleBack>("CutsceneShowCastleBack");
    // HintableObject itself is registered at the end of the map points; this is only the cutscene
    // that has it in its name.
    registry.Register<CutsceneShowHintableObject>("CutsceneShowHintableObject");
}

} // namespace game
