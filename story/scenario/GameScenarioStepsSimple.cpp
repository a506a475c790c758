/*
 * Holds story steps that end on a simple condition: a level reached, a second passed after an
 * offer, or no camera tutorial open. The level and tutorial steps look once a second and cancel
 * that repeating call before they report the end, since the report moves the story on at once. The
 * offer step uses a single delayed call instead.
 */
#include "story/scenario/GameScenarioStepsSimple.h"

#include "core/GameContextRoot.h"
#include "data/offers/IOffersController.h"
#include "data/saves/IPlayerData.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "story/CameraMoveTutorialPopup.h"

namespace game {

namespace {
constexpr const char* kScanPlayerLevel = "ScanPlayerLevel";
constexpr const char* kSendFinishedStepEvent = "SendFinishedStepEvent";
constexpr const char* kScanMoveCameraTutorial = "ScanMoveCameraTutorial";
} // namespace

// --- player level -------------------------------------------------------------------------------

void GameScenarioStepPlayerLevel::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    _playerData = GameContextRoot::Services().Resolve<IPlayerData>();
    if (!_playerData) engine::Log::Error("Level step '" + StepId() + "' has no player data; it cannot end");
    // The first look comes after a second, so even a player already at the level spends that long
    // in the step.
    CallRepeating(kScanPlayerLevel, 1.0, 1.0, [this] { ScanPlayerLevel(); });
}

// With a playerLevel of 5, level 4 keeps the scan going, while 5 and 7 both end the step.
void GameScenarioStepPlayerLevel::ScanPlayerLevel() {
    // "At least": a player already past the level, or one a reward lifted by two levels at once,
    // must not stop the story for good.
    if (!_playerData || _playerData->Level().Value() < playerLevel) return;
    CancelCalls(kScanPlayerLevel);
    SendFinishedStepEvent();
}

void GameScenarioStepPlayerLevel::Reflect(engine::Fields& f) {
    GameScenarioStepBase::Reflect(f);
    f("playerLevel", playerLevel);
}

// --- special offer ------------------------------------------------------------------------------

void GameScenarioStepShowSpecialOffer::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    _offersController = GameContextRoot::Services().Resolve<IOffersController>();
    if (_offersController) _offersController->ShowSpecialOfferNow(offerId);
    else engine::Log::Error("Offer step '" + StepId() + "' has no offers service; offer '" + offerId + "' is not shown");
    // Scheduled whether or not the offers service was found, so a missing service costs the offer
    // but does not hold up the story.
    CallLater(kSendFinishedStepEvent, 1.0, [this] { SendFinishedStepEvent(); });
}

void GameScenarioStepShowSpecialOffer::Reflect(engine::Fields& f) {
    GameScenarioStepBase::Reflect(f);
    f("offerId", offerId);
}

// --- camera tutorial wait -----------------------------------------------------------------------

void GameScenarioStepWaitingForOverMoveTutorial::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    CallRepeating(kScanMoveCameraTutorial, 1.0, 1.0, [this] { ScanMoveCameraTutorial(); });
}

void GameScenarioStepWaitingForOverMoveTutorial::ScanMoveCameraTutorial() {
    // Finding none counts as over, whether the tutorial was closed or never opened; one that opens
    // after such a scan is not waited for.
    if (scene().FindFirst<CameraMoveTutorialPopup>()) return;
    CancelCalls(kScanMoveCameraTutorial);
    SendFinishedStepEvent();
}

} // namespace game
