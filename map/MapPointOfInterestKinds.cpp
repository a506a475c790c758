/*
 * Gives each kind of map point its own effect on top of the shared interaction and visit. Resource
 * points pay out their rewards, leave the scene and record the visit, in that order; enemy points
 * inherit this but open no popup of their own, so the visit has to come from elsewhere. The step
 * kinds stay on the map and pass a continuation to the base Interact, which visits, runs Step and
 * then calls the map back. Rewards go into the player's data first, and the flying icons only show
 * what was granted.
 */
#include "map/MapPointOfInterestKinds.h"

#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "map/IMapPoiHost.h"

namespace game {

void MapPOIInfo::Reflect(engine::Fields& f) {
    f("MobInfo", MobInfo);
    f("Amount", Amount);
}

// --- resource --------------------------------------------------------------------------------------

BasePopup* MapPointOfInterestResource::OpenInteractionPopup() {
    // The host is copied first because DoVisit asks the scene to destroy this object, so no member
    // is read after it.
    IMapPoiHost* host = _mapController;
    DoVisit();
    if (host) host->UnlockPlayer();
    return nullptr;
}

void MapPointOfInterestResource::RemoveFromScene() {
    // Keeps a second visit or restore from destroying an object already on its way out.
    if (!gameObject().IsDestroyPending()) scene().Destroy(gameObject());
}

void MapPointOfInterestResource::DoVisit() {
    // Has to come before BaseVisit, which sets _isVisited: TakeResources gives nothing for a
    // visited point, so the other order would lose the rewards.
    TakeResources();
    RemoveFromScene();
    BaseVisit(true);
}

void MapPointOfInterestResource::DoVisited() {
    // A restored visit removes the point without paying out, since its rewards were handed over in
    // the live visit.
    RemoveFromScene();
    BaseVisit(false);
}

void MapPointOfInterestResource::TakeResources() {
    if (_isVisited || _rewards.empty()) return;
    Inject();
    // The two lists run in parallel: each icon added needs its count at the same index.
    std::vector<engine::SpriteRef> sprites;
    std::vector<int> counts;
    for (MapPointReward& reward : _rewards) {
        if (reward.HardCoins() > 0) {
            if (_services.playerLogic) _services.playerLogic->AddCoins(reward.HardCoins());
            if (_services.gameFactory) {
                sprites.push_back(_services.gameFactory->HardCoinsIcon());
                // The coin icon's count is a tenth of the coins, rounded down but at least 1: 25
                // coins give 2 and 7 coins give 1. The player still receives the full amount.
                counts.push_back(std::max(1, reward.HardCoins() / 10));
            }
        }
        // One reward can hold both coins and an item, so this check comes after the coins are
        // paid.
        if (reward.ItemProfileId().empty()) continue;
        const ItemProfile* profile = _services.gameData ? _services.gameData->GetItemProfile(reward.ItemProfileId()) : nullptr;
        if (!profile) {
            engine::Log::Error("Cannot find the reward item " + reward.ItemProfileId() + " of the map point " + _id);
            // An unknown item skips only its own reward; the ones after it are still granted.
            continue;
        }
        ItemPtr item = ItemInventory::CreateItem(Item(profile, reward.GetAmount()), reward.UsingValue(), _services.gameData);
        if (!item || !_services.playerData) continue;
        // A reward the storage has no room for still belongs to the player: the inventory keeps it.
        _services.playerData->Inventory().GrantItem(item);
        if (_services.playerLogic) _services.playerLogic->IncrementCreatedToolCount(profile);
        sprites.push_back(profile->IconSprite());
        counts.push_back(item->Amount());
    }
    if (_services.gameFactory && !sprites.empty()) {
        engine::Transform* van = _mapController ? _mapController->PlayerTransform() : nullptr;
        _services.gameFactory->CreateCollectedResources(std::move(sprites), std::move(counts), transform().position(),
                                                        engine::Ref<engine::Transform>(van), 0.75f);
    }
    if (_mapController) _mapController->RescanGraph();
}

void MapPointOfInterestResource::Reflect(engine::Fields& f) {
    MapPointOfInterest::Reflect(f);
    f("_rewards", _rewards);
}

void MapPointOfInterestEnemy::Reflect(engine::Fields& f) {
    MapPointOfInterestResource::Reflect(f);
    f("_enemies", _enemies);
    f("_battleEnvSchemeIndex", _battleEnvSchemeIndex);
    f("_ifLoseDoVisitToo", _ifLoseDoVisitToo);
    f("_disableAbandoningBattle", _disableAbandoningBattle);
}

// --- the kinds with a step -------------------------------------------------------------------------

void MapPointOfInterestStep::Interact(std::function<void()> callback) {
    engine::Ref<MapPointOfInterestStep> self(this);
    // The base may play a dialogue first and mark the visit as it starts; DoVisit here then
    // changes nothing more in BaseVisit. For a reusable point visited before, the visit is
    // likewise skipped but Step still runs. The map's callback comes last, after the step has been
    // started.
    MapPointOfInterest::Interact([self, callback] {
        if (!self) return;
        self->DoVisit();
        self->Step();
        if (callback) callback();
    });
}

void MapPointOfInterestDialogue::ShowDialog() {
    Inject();
    // Both choices are open whatever the characters wear, and the callbacks for the end and the
    // choices are empty, so this dialogue leads to nothing further here.
    if (_services.dialogueSystem) _services.dialogueSystem->StartDialogue(dialogueId, [] {}, {}, true, true, true);
}

void MapPointOfInterestDialogue::Reflect(engine::Fields& f) {
    MapPointOfInterest::Reflect(f);
    f("dialogueId", dialogueId);
}

void MapPointOfInterestLocation::OpenLocation() {
    Inject();
    if (_services.gameController) _services.gameController->OpenLocation(_locationIndex, {});
}

void MapPointOfInterestLocation::Reflect(engine::Fields& f) {
    MapPointOfInterest::Reflect(f);
    f("_locationIndex", _locationIndex);
}

void MapPointOfInterestMapOpener::OpenMap() {
    Inject();
    // The saved map has to move on first, because OpenAdventureMap takes no index and so cannot be
    // told here which map to open.
    if (_services.playerLogic) _services.playerLogic->SetNextAdventureMap();
    if (_services.gameController) _services.gameController->OpenAdventureMap();
}

void MapPointOfInterestMapOpener::Reflect(engine::Fields& f) {
    MapPointOfInterest::Reflect(f);
    f("_adventureMapIndex", _adventureMapIndex);
}

} // namespace game
