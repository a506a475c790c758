/*
 * Enters the game's classes into an engine class registry, each under a string name. It is one
 * flat run of Register calls grouped by subject, with no conditions and no state of its own:
 * everything it does lands in the registry it is given. The template argument picks the class and
 * the string is the name it is known by. In each entry the two are spelled alike, and no name
 * occurs twice.
 */
#include "core/RegisterGameComponents.h"

#include "core/BaseTapEventsSender.h"
#include "core/Contact2DMessages.h"
#include "core/CustomEventDispatcher.h"
#include "core/GameContextRoot.h"
#include "core/GameController.h"
#include "core/GameFactory.h"
#include "core/GameFader.h"
#include "core/LoadingManager.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeFont.h"
#include "core/LocalizeRichText.h"
#include "core/LocalizeSprite.h"
#include "core/LocalizeSpriteDefault.h"
#include "core/LocalizeText.h"
#include "core/ShortLongTapsSender.h"
#include "core/StageBase.h"
#include "core/SwipeSender.h"
#include "core/SystemChangesEventSender.h"
#include "core/bundles/BundleTemplateLoaderFromSet.h"
#include "core/bundles/BundleTemplateLoaderSimple.h"
#include "core/bundles/DLCItem.h"
#include "core/bundles/DLCItemStartLoader.h"
#include "core/bundles/DLCSystem.h"
#include "core/net/CountryDetector.h"
#include "core/net/NetworkRequestController.h"
#include "core/net/OpenURLController.h"
#include "core/net/ParentalGateController.h"
#include "core/notifications/NotificationsController.h"
#include "core/popups/BasePopup.h"
#include "core/popups/BasePopupCounter.h"
#include "core/popups/HealthBar.h"
#include "core/popups/HintPopup.h"
#include "core/popups/InfoPopup.h"
#include "core/popups/LayerTagProvider.h"
#include "core/popups/ScrollWithButtons.h"
#include "core/popups/TabView.h"
#include "core/popups/TouchKeyboardHelper.h"
#include "core/popups/UISystem.h"
#include "core/standins/Stage3d.h"
#include "core/standins/StandInDialogueSystem.h"
#include "core/standins/StandInGameScenarioSystem.h"
#include "core/standins/StandInHintSystem.h"
#include "core/standins/StandInNetworkManager.h"
#include "core/standins/StandInOffersController.h"
#include "core/standins/StandInRemoteRepository.h"
#include "core/worldui/RewardItemView.h"
#include "core/worldui/SafeAreaFitter.h"
#include "core/worldui/SafeAreaShift.h"
#include "core/worldui/ScreenPointer.h"
#include "core/worldui/ScreenPointerController.h"
#include "core/worldui/ScreenPointerIcon.h"
#include "core/worldui/TextRevealer.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "data/items/GameData.h"
#include "data/saves/LocalRepository.h"
#include "data/saves/PlayerLogic.h"
#include "story/EpisodeInfo.h"
#include "story/QuestInfo.h"

namespace game {

// The compiler checks the class in each entry but not the string: a misspelt name still compiles
// and registers the class under the wrong name. The caller owns the registry, so a separate
// registry can be filled by another call.
void RegisterGameComponents(engine::ClassRegistry& registry) {
    // shell
    registry.Register<GameContextRoot>("GameContextRoot").CompositionRoot();
    // GameContextRoot above is the only entry marked as composition root; the entries from here on
    // are plain. Its Services() is where SaveFailureNotice::Tell resolves the factory that creates
    // its popup.
    registry.Register<GameController>("GameController");
    registry.Register<LoadingManager>("LoadingManager");
    registry.Register<GameFader>("GameFader");
    registry.Register<GameFactory>("GameFactory");
    registry.Register<StageBase>("StageBase");
    registry.Register<SystemChangesEventSender>("SystemChangesEventSender");
    registry.Register<NotificationsController>("NotificationsController");
    registry.Register<CountryDetector>("CountryDetector");
    // downloadable bundles
    registry.Register<DLCSystem>("DLCSystem");
    registry.Register<DLCItem>("DLCItem");
    registry.Register<DLCItemStartLoader>("DLCItemStartLoader");
    // Both template loaders are registered side by side under their own names, so the choice
    // between them is not made here.
    registry.Register<BundleTemplateLoaderSimple>("BundleTemplateLoaderSimple");
    registry.Register<BundleTemplateLoaderFromSet>("BundleTemplateLoaderFromSet");
    // saves
    registry.Register<LocalRepository>("LocalRepository");
    registry.Register<PlayerLogic>("PlayerLogic");
    // design data
    registry.Register<GameData>("GameData");
    // The design data classes come from the data and story folders, as the two save classes above
    // come from data/saves. This function therefore makes core depend on code outside its own
    // folder.
    registry.Register<EpisodeInfo>("EpisodeInfo");
    registry.Register<QuestInfo>("QuestInfo");
    // stand-ins until their services land
    registry.Register<Stage3d>("Stage3d");
    // The StandIn prefix is part of the registered name. A class that takes over one of these
    // services under a name of its own will not be found by anything that still asks for the old
    // string. Stage3d has no such prefix, although its header lies in the same folder.
    registry.Register<StandInNetworkManager>("StandInNetworkManager");
    registry.Register<StandInRemoteRepository>("StandInRemoteRepository");
    registry.Register<StandInGameScenarioSystem>("StandInGameScenarioSystem");
    registry.Register<StandInHintSystem>("StandInHintSystem");
    registry.Register<StandInDialogueSystem>("StandInDialogueSystem");
    registry.Register<StandInOffersController>("StandInOffersController");
    // message bus and input relays
    registry.Register<BaseTapEventsSender>("BaseTapEventsSender");
    // No object selector is in this list. ObjectSelectorBase gets its pointer events through the
    // handler interfaces it implements, not through these relays.
    registry.Register<ShortLongTapsSender>("ShortLongTapsSender");
    registry.Register<SwipeSender>("SwipeSender");
    registry.Register<Contact2DMessages>("Contact2DMessages");
    registry.Register<CustomEventDispatcher>("CustomEventDispatcher");
    // popups
    registry.Register<UISystem>("UISystem");
    registry.Register<LayerTagProvider>("LayerTagProvider");
    // Each popup class has its own line, the Base ones included: registering one class does not
    // register those that derive from it.
    registry.Register<BasePopup>("BasePopup");
    registry.Register<BasePopupCounter>("BasePopupCounter");
    registry.Register<InfoPopup>("InfoPopup");
    registry.Register<HintPopup>("HintPopup");
    registry.Register<HealthBar>("HealthBar");
    registry.Register<ScrollWithButtons>("ScrollWithButtons");
    registry.Register<TouchKeyboardHelper>("TouchKeyboardHelper");
    registry.Register<TabView>("TabView");
    // localisation
    registry.Register<LocalizationManager>("LocalizationManager");
    // SaveFailureNotice::Tell searches the scene for a LocalizationManager and shows nothing until
    // it finds one, so that class matters beyond the text components listed here.
    registry.Register<LocalizeText>("LocalizeText");
    registry.Register<LocalizeRichText>("LocalizeRichText");
    registry.Register<LocalizeFont>("LocalizeFont");
    registry.Register<LocalizeSprite>("LocalizeSprite");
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
    // Adding a class takes two edits: its header among the includes, and a line in the fitting
    // group whose string repeats the class name, as here.
    registry.Register<NetworkRequestController>("NetworkRequestController");
}

} // namespace game
