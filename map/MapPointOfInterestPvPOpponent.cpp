/*
 * Keeps only the opponent's point id and looks the opponent up again in the player data whenever
 * it is needed. Naming the point, activating it and each adventure-map UI message lead to
 * UpdateMe, which decides whether the point stays on the map. A visit hands the point itself to
 * the game controller for the battle, and DoBattle later passes the result to the player logic
 * under the same id.
 */
#include "map/MapPointOfInterestPvPOpponent.h"

#include "core/CommonHelper.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/LocalizationManager.h"
#include "core/MessageBase.h"
#include "data/records/AdventureMapData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PvPData.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

void MapPointOfInterestPvPOpponent::SetupFrom(const PvPDataOpponent& oppData) {
    _id = oppData.POIId();
    UpdateMe();
}

std::shared_ptr<PvPDataOpponent> MapPointOfInterestPvPOpponent::Opponent() const {
    if (_id.empty() || !_services.playerData) return nullptr;
    for (const PvPDataOpponentPtr& opponent : _services.playerData->PvPData().GetActiveOpponents()) {
        if (opponent && opponent->POIId() == _id) return opponent;
    }
    return nullptr;
}

void MapPointOfInterestPvPOpponent::OnActivate() {
    MapPointOfInterest::OnActivate();
    // UpdateMe gives up without player data, so the services must be in place before the call
    // below.
    Inject();
    disp = CommonHelper::ListenEvent(ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI, [this](const MessageBase&) { UpdateMe(); });
    UpdateMe();
}

void MapPointOfInterestPvPOpponent::OnDeactivate() {
    MapPointOfInterest::OnDeactivate();
    disp.Dispose();
}

void MapPointOfInterestPvPOpponent::UpdateMe() {
    // The map creates the point first and names its opponent right after.
    if (_id.empty() || _leaving || !_services.playerData) return;
    const std::shared_ptr<PvPDataOpponent> opponent = Opponent();
    if (opponent && opponent->MapIndex() == _services.playerData->AdventureMapsData().MapIndex()) return;
    // Set before the shrink starts, because the UI message can come again before the object is
    // gone; a second call would start another tween and another Destroy.
    _leaving = true;
    engine::Tween::Scale(transform(), 0.f, kShrinkSeconds);
    // The shrink ends at 0.5 seconds and the object goes at 0.7, so the tween never outlives its
    // target.
    scene().Destroy(gameObject(), kDestroyAfterSeconds);
}

void MapPointOfInterestPvPOpponent::ShowNeedVanUpgrade() {
    if (!_services.gameFactory) return;
    const LocalizationManager* texts = LocalizationManager::instance();
    _services.gameFactory->CreateInfoPopup(texts ? texts->GetText(kNeedVanUpgradeTextId) : std::string(kNeedVanUpgradeTextId));
}

void MapPointOfInterestPvPOpponent::Interact(std::function<void()> callback) {
    MapPointOfInterest::Interact(std::move(callback));
    if (_services.playerData && !PvPData::IsActive(*_services.playerData)) ShowNeedVanUpgrade();
}

void MapPointOfInterestPvPOpponent::DoVisit() {
    // Missing player data also takes the else branch here, while Interact shows nothing without
    // it.
    if (_services.playerData && PvPData::IsActive(*_services.playerData)) {
        if (_services.gameController) _services.gameController->OpenBattle(this);
    } else {
        ShowNeedVanUpgrade();
    }
}

void MapPointOfInterestPvPOpponent::DoVisited() {
    // UpdateMe may already have scheduled the destruction, which is then left to run its course.
    if (!gameObject().IsDestroyPending()) scene().Destroy(gameObject());
    BaseVisit(false);
}

void MapPointOfInterestPvPOpponent::DoBattle(float bossHealth) {
    const std::shared_ptr<PvPDataOpponent> opponent = Opponent();
    if (!opponent) {
        engine::Log::Warning("The battle at " + _id + " has no opponent left to record it against");
        return;
    }
    if (_services.playerLogic) _services.playerLogic->AddBattleInPoi(_id, bossHealth, opponent->MapIndex());
}

} // namespace game
