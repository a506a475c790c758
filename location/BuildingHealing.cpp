/*
 * Listens to the healing building id of the player's characters and takes them in or lets them out
 * as it changes. WatchCharacters subscribes, OnHealingBuildingChanged tells a start from an end,
 * and ShowHealingIcon updates the bubble, the building's look and the character object.
 * charsInHealing remembers who was shown healing here, since the empty id that marks an end names
 * no building. The services must be in place before the first watch.
 */
#include "location/BuildingHealing.h"

#include <algorithm>

#include "characters/CharacterAnimationController.h"
#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/popups/BasePopup.h"
#include "data/items/CharacterProfile.h"
#include "data/items/IGameData.h"
#include "data/orders/IOrder2.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingView.h"

namespace game {

void BuildingHealing::Reflect(engine::Fields& /*f*/) {}

void BuildingHealing::Inject() {
    if (_servicesGiven) return;
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    // A service the container lacks leaves its pointer as it was, null at first; the methods below
    // test the pointers they call through.
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
    if (services.IsBound<IGameFactory>()) _gameFactory = services.Resolve<IGameFactory>();
    if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
}

void BuildingHealing::SetServices(IPlayerData* playerData, IGameData* gameData, IGameFactory* gameFactory,
                                  IPlayerLogic* playerLogic) {
    _playerData = playerData;
    _gameData = gameData;
    _gameFactory = gameFactory;
    _playerLogic = playerLogic;
    _servicesGiven = true;
}

void BuildingHealing::OnCreate() { _building = GetComponent<BuildingView>(); }

void BuildingHealing::OnStart() {
    Inject();
    WatchCharacters();
    // A character who joins later (a level reward, an offer) may heal here too.
    CallRepeating("WatchCharacters", kWatchNewCharactersPeriod, kWatchNewCharactersPeriod, [this] { WatchCharacters(); });
}

void BuildingHealing::OnDestroyed() {
    // The subscriptions end before the bubble is destroyed, so a later id change does not make a
    // new one.
    for (engine::Disposable& d : disp) d.Dispose();
    disp.clear();
    if (BasePopup* popup = _healingPopup.Get()) scene().Destroy(popup->gameObject());
}

void BuildingHealing::WatchCharacters() {
    if (!_playerData) return;
    for (CharacterData* character : _playerData->Characters()) {
        if (!character) continue;
        // Both id and address must match. A new record under a known id is watched afresh, and so
        // is a new id at an address used before.
        const bool watched = std::any_of(_watched.begin(), _watched.end(), [&](const auto& w) {
            return w.first == character->Id() && w.second == character;
        });
        if (watched) continue;
        _watched.emplace_back(character->Id(), character);
        // The callback tests this reference first, so an id change after the component is gone
        // does nothing.
        engine::Ref<BuildingHealing> self(this);
        disp.push_back(character->HealingBuildingId().Subscribe([self, character](const std::string& buildingId) {
            if (self) self->OnHealingBuildingChanged(character, buildingId);
        }));
    }
}

void BuildingHealing::OnHealingBuildingChanged(CharacterData* charData, const std::string& buildingId) {
    const BuildingView* building = _building.Get();
    if (!building || !charData) return;
    // The id of another building matches neither case and changes nothing here.
    if (buildingId == building->Id()) ShowHealingIcon(true, *charData);
    else if (buildingId.empty()) ShowHealingIcon(false, *charData);
}

// Follows the bubble, not charsInHealing: without a factory no bubble is made, and this stays
// false although the building shows its working look.
bool BuildingHealing::IsActiveNow() const { return static_cast<bool>(_healingPopup); }

void BuildingHealing::ShowHealingIcon(bool showFlag, CharacterData& charData) {
    auto listed = std::find(charsInHealing.begin(), charsInHealing.end(), charData.Id());
    if (!showFlag && listed == charsInHealing.end()) return;   // never shown healing here
    BuildingView* building = _building.Get();

    // One bubble per building: the latest patient's.
    if (BasePopup* popup = _healingPopup.Get()) scene().Destroy(popup->gameObject());
    _healingPopup = nullptr;
    if (!showFlag) {
        if (building) building->SetBuildingActionActive(false);
        // The early return above has dealt with a character who is not listed, so the iterator
        // points at a real entry.
        charsInHealing.erase(listed);
    } else {
        // A second start for the same character keeps the single entry, while the bubble is made
        // anew.
        if (listed == charsInHealing.end()) charsInHealing.push_back(charData.Id());
        if (_gameFactory) _healingPopup = _gameFactory->CreateHealingProcessPopup(gameObject(), charData);
        if (building) building->SetBuildingActionActive(true);
    }

    // The bubble, the list and the building's look are already changed here, and stay so if the
    // factory or the profile is missing.
    const CharacterProfile* profile = _gameData ? _gameData->GetCharacter(charData.Id()) : nullptr;
    if (!_gameFactory || !profile) {
        engine::Log::Error("The healing building cannot find the camp character " + charData.Id());
        return;
    }
    engine::GameObject* character = _gameFactory->CreateCharacter(charData, *profile, _playerData, _gameData);
    if (!character) return;
    // The record decides, not showFlag: a call with false while the id is still set leaves the
    // character hidden and ends here.
    const bool healed = charData.HealingBuildingId().Value().empty();
    character->SetActive(healed);
    if (!healed) return;

    // Out of the building: where its crafter stands, ready for the next order.
    if (auto* animations = character->GetComponentInChildren<CharacterAnimationController>(true)) {
        animations->ClearActiveAnimations();
    }
    // Without a building view or a craft point the character keeps the position it has.
    if (const engine::Transform* point = building ? building->CraftPoint() : nullptr) {
        character->transform().SetPositionAndRotation(point->position(), point->rotation());
    }
    // Comes after the move, so the record is given the craft point's position and not the earlier
    // one.
    charData.ApplyDataFrom(character->transform().position());
    IOrder2Actor* actor = character->GetComponent<IOrder2Actor>();
    // The actor is handed over last, once the character is active and in its place.
    if (actor && _playerLogic) _playerLogic->AddActor(actor, false);
}

} // namespace game
