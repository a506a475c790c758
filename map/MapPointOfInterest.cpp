/*
 * Runs the life of a map point: it is solid until the map sets it up, then can be interacted with
 * and visited. Interact raises OnInteracted and plays the optional dialogue first; the end of the
 * dialogue, or Interact itself when there is none, leads to RunInteractionPopup, which opens the
 * kind's popup and passes control back to the map through the callback. Visits meet in BaseVisit,
 * whose _isVisited flag lets the record and the event happen once per object. Services may be null
 * and are checked before use.
 */
#include "map/MapPointOfInterest.h"

#include <algorithm>

#include "core/IDialogueSystem.h"
#include "core/LocalizationManager.h"
#include "core/camera/CameraController2.h"
#include "core/IBattleScene.h"
#include "core/popups/BasePopup.h"
#include "core/worldui/HintPointer.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "map/IMapPoiHost.h"

namespace game {

// --- rewards and dialogues -------------------------------------------------------------------------

void IntRange::Reflect(engine::Fields& f) {
    f("x", x);
    f("y", y);
}

// The 1 is added because Range leaves out its upper bound: a range of 2 to 4 calls Range(2, 5) and
// can give 2, 3 or 4, and a fixed count of 3 calls Range(3, 4) and gives 3.
int MapPointReward::GetAmount() {
    if (_amount == 0) _amount = engine::Random::Shared().Range(_minMaxAmount.x, _minMaxAmount.y + 1);
    return _amount;
}

void MapPointReward::Reflect(engine::Fields& f) {
    f("_hardCoins", _hardCoins);
    f("_itemProfile", _itemProfile);
    f("_minMaxAmount", _minMaxAmount);
    f("_usingValue", _usingValue);
}

// One match is enough: with two slots listed, a single character wearing an item in either of them
// opens the choice.
bool MapPointOfInterestDialogueInfo::AnyCharacterWears(const IPlayerData& playerData, const std::vector<EquipmentType>& slots) {
    if (slots.empty()) return true;
    for (const CharacterData* character : playerData.Characters()) {
        if (!character) continue;
        for (EquipmentType slot : slots) {
            if (character->Equipment().HasEquipment(slot, true)) return true;
        }
    }
    return false;
}

bool MapPointOfInterestDialogueInfo::Choice1Available(const IPlayerData& playerData) const {
    return AnyCharacterWears(playerData, _requiredEquipmentForChoice1);
}

bool MapPointOfInterestDialogueInfo::Choice2Available(const IPlayerData& playerData) const {
    return AnyCharacterWears(playerData, _requiredEquipmentForChoice2);
}

void MapPointOfInterestDialogueInfo::Reflect(engine::Fields& f) {
    f("_dialogueId", _dialogueId);
    f("_requiredEquipmentForChoice1", _requiredEquipmentForChoice1);
    f("_requiredEquipmentForChoice2", _requiredEquipmentForChoice2);
}

// --- identity --------------------------------------------------------------------------------------

std::string MapPointOfInterest::Name() const {
    const LocalizationManager* texts = LocalizationManager::instance();
    return texts ? texts->GetText(_name) : _name;
}

engine::Vector3 MapPointOfInterest::PlayerMoveToPoint() const {
    if (engine::Transform* to = _playerMoveToPoint.Get()) return to->position();
    return transform().position();
}

// --- life ------------------------------------------------------------------------------------------

void MapPointOfInterest::OnCreate() {
    Inject();
    // Visits and battles are recorded under this id, so for a point without its own id, renaming
    // the object changes the key of its saved progress.
    if (_id.empty()) _id = gameObject().GetName();
}

void MapPointOfInterest::OnActivate() {
    // Until the map sets the point up it blocks the van like any solid thing.
    _col = GetComponent<engine::Collider>();
    if (_col) _col->SetIsTrigger(false);
}

void MapPointOfInterest::OnDeactivate() {
    if (_col) _col->SetIsTrigger(false);
}

void MapPointOfInterest::Setup(IMapPoiHost* mapController) {
    _mapController = mapController;
    if (!_col) _col = GetComponent<engine::Collider>();
    // OnActivate and OnDeactivate make the collider solid again, so Setup has to run after each
    // activation for the van to drive in.
    if (_col) _col->SetIsTrigger(true);
}

// --- interaction -----------------------------------------------------------------------------------

void MapPointOfInterest::RunInteractionPopup(const std::function<void()>& callback) {
    if (BasePopup* popup = OpenInteractionPopup()) {
        // The subscription is tied to the popup, so it ends with it. Without a popup the callback
        // runs before this method returns.
        if (callback) popup->OnClose().Subscribe(callback).AddTo(popup);
        return;
    }
    if (callback) callback();
}

void MapPointOfInterest::Interact(std::function<void()> callback) {
    OnInteracted.Invoke(this);
    MapPointOfInterestDialogueInfo* before = _dialogueBeforeInfo.Get();
    // A point done with (visited and not to be visited again) has said its piece: the van driving
    // onto it again does not replay the talk.
    const bool talkedAlready = _isVisited && !_isReusable;
    if (before && !talkedAlready && !before->DialogueId().empty() && _services.dialogueSystem && _services.playerData) {
        // The dialogue calls back later, when the point or its dialogue info may already be
        // destroyed, so the lambdas hold references they can test instead of raw pointers.
        engine::Ref<MapPointOfInterest> self(this);
        engine::Ref<MapPointOfInterestDialogueInfo> info(before);
        // Availability is worked out once, before the dialogue starts; equipment changed while it
        // runs does not alter the choices.
        const bool choice1 = before->Choice1Available(*_services.playerData);
        const bool choice2 = before->Choice2Available(*_services.playerData);
        _services.dialogueSystem->StartDialogue(
            before->DialogueId(),
            [self, callback] {
                if (!self) return;
                ResetTargetForAllCameras(self->scene());
                self->RunInteractionPopup(callback);
            },
            [info](int choice) {
                // Choices other than 1 and 2 do nothing.
                if (!info) return;
                if (choice == 1) info->OnChoice1();
                else if (choice == 2) info->OnChoice2();
            },
            choice1, choice2, true);
        // The point counts as visited from the moment its dialogue starts.
        if (self) DoVisit();
        return;
    }
    RunInteractionPopup(callback);
}

// --- visits and battles ----------------------------------------------------------------------------

void MapPointOfInterest::BaseVisit(bool checkForEnemyPoi) {
    // A visit can be asked for twice in one interaction, once when the dialogue starts and again
    // by a kind's own step; the second call stops here, so neither the record nor the event
    // repeats.
    if (_isVisited) return;
    // The cast looks at the real kind of the point. A restored visit passes false, so it still
    // goes through the record call below but without the enemy mark.
    const bool isEnemy = checkForEnemyPoi && dynamic_cast<IMapPointOfInterestEnemy*>(this) != nullptr;
    if (_services.playerLogic) {
        _services.playerLogic->AddAdvMapVisitedPoi(_id, _mapController ? _mapController->MapIndex() : 0, isEnemy);
    }
    // Set before the event so that listeners already see the point as visited.
    _isVisited = true;
    OnVisited.Invoke(this);
}

// Records the battle only; the point does not become visited through this call.
void MapPointOfInterest::DoBattle(float bossHealth) {
    if (_services.playerLogic) {
        _services.playerLogic->AddBattleInPoi(_id, bossHealth, _mapController ? _mapController->MapIndex() : 0);
    }
}

// --- selection and hints ---------------------------------------------------------------------------

void MapPointOfInterest::Select() {
    if (engine::GameObject* marker = _selectionObj.Get()) marker->SetActive(true);
    _selected = true;
    RemoveHintPointer();
}

void MapPointOfInterest::Deselect() {
    if (engine::GameObject* marker = _selectionObj.Get()) marker->SetActive(false);
    _selected = false;
    if (InteractionPopup) {
        BasePopup* popup = InteractionPopup;
        // Cleared before closing, so that if the close leads back to Deselect it finds no popup
        // and does not close it twice.
        InteractionPopup = nullptr;
        popup->OnPressedClosePopup();
    }
}

void MapPointOfInterest::SetHintPointer(HintPointer* pointer) {
    // The first pointer wins: another one is ignored until RemoveHintPointer has cleared the
    // field.
    if (!_hintPointer) _hintPointer = pointer;
}

void MapPointOfInterest::RemoveHintPointer() {
    if (!_hintPointer) return;
    HintPointer* pointer = _hintPointer;
    // Forgotten before Close for the same reason as the popup in Deselect: a nested call then
    // returns at once.
    _hintPointer = nullptr;
    pointer->Close();
}

void MapPointOfInterest::Reflect(engine::Fields& f) {
    f("_id", _id);
    f("_name", _name);
    f("_selectionObj", _selectionObj);
    f("_interactionIconSize", _interactionIconSize);
    f("_interactionSprite", _interactionSprite);
    f("_playerReachDistance", _playerReachDistance);
    f("_dialogueBeforeInfo", _dialogueBeforeInfo);
    f("_isReusable", _isReusable);
    f("_playerMoveToPoint", _playerMoveToPoint);
    f("_poiType", _poiType);
}

} // namespace game
