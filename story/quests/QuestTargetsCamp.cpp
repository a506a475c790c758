/*
 * Tests goals set in the camp against the player's saved records and logic parameters, and points
 * the player at the object or building concerned. IsCompleted does the work: it reads the current
 * state, stores the progress through SetCurrent and compares it with the goal. ShowHint asks for
 * that same state first and gives no pointer once the goal is met. Since IsCompleted also changes
 * progress, and in places shows or clears hints, calling it is not a mere query. The two healing
 * goals share the building lookup.
 */
#include "story/quests/QuestTargetsCamp.h"

#include <algorithm>
#include <typeindex>

#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "data/items/BuildingProfile.h"
#include "data/orders/IOrder2.h"
#include "data/records/CharacterData.h"
#include "data/records/CustomObjectData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "location/BuildingView.h"
#include "location/CinematicTrunkTag.h"
#include "location/CustomObjectBase.h"
#include "location/CustomObjectFarm.h"
#include "location/ICampStage.h"
#include "location/Stage3d.h"
#include "story/quests/IQuestHints.h"
#include "story/quests/QuestDataReader.h"
#include "story/quests/QuestHintBehaviours.h"

namespace game {

namespace {

constexpr const char* kFarmState = "custom_object_farm_state";
constexpr const char* kStumpsLeft = "show_militant_stumps";
// Full hit points, with room for the rounding of a healing that ends a hair below.

} // namespace

// Goes from the controller to the camp stage, its 3D stage and the root of its buildings; a
// missing link anywhere gives null, as does a camp with no matching building. Callers must test
// the result before pointing at it.
BuildingView* FindHealingBuilding(IGameController* controller, const std::string& buildingType) {
    ICampStage* stage = ICampStage::Of(controller ? controller->CurStage() : nullptr);
    Stage3d* stage3d = stage ? stage->GetStage3d() : nullptr;
    engine::Transform* root = stage3d ? stage3d->BuildingsRoot() : nullptr;
    if (!root) return nullptr;
    for (BuildingView* view : root->gameObject().GetComponentsInChildren<BuildingView>()) {
        if (view->BuildingProfile() && view->BuildingProfile()->Id() == buildingType) return view;
    }
    return nullptr;
}

// --- the farm ---------------------------------------------------------------------------------

bool QuestTargetContactWithFarm::IsCompleted(const IPlayerData& data) {
    (void)data;
    if (!_playerLogic) Inject();
    // Progress is set afresh on every call, so it falls back to 0 if the parameter does. Without
    // player logic, even after Inject, the farm counts as not started.
    SetCurrent(_playerLogic && _playerLogic->GetParameterValueInt(kFarmState) > 0 ? 1 : 0);
    return Current() >= 1;
}

void QuestTargetContactWithFarm::ShowHint() {
    // Reads the parameter directly instead of calling IsCompleted, so showing the hint leaves the
    // progress alone. Nothing is injected here: until the services are present the call does
    // nothing.
    if (!_showHint || !_questHints || !_playerLogic || _playerLogic->GetParameterValueInt(kFarmState) > 0) return;
    _questHints->ShowCustomComponentOnLocation(std::type_index(typeid(CustomObjectFarm)));
}

void QuestTargetContactWithFarm::ReadData(QuestDataReader& r) { r.Read("showHint", _showHint); }

// --- a custom object --------------------------------------------------------------------------

IOrder2* QuestTargetCustomObject::OrderOnObject() const {
    if (!_playerLogic) return nullptr;
    for (IOrder2* order : _playerLogic->Orders()) {
        // Orders of other kinds are passed over before their view is looked up.
        if (!order || (order->OrderType() != Order2Type::CustomAnimation && order->OrderType() != Order2Type::VanUpgrade)) continue;
        engine::Transform* view = order->TargetView();
        const CustomObjectBase* object = view ? view->gameObject().GetComponent<CustomObjectBase>() : nullptr;
        if (object && object->Id() == customObjectId) return order;
    }
    return nullptr;
}

// Progress is only ever raised here, so the goal stays met once reached. With customObjectState 2,
// a record at state 3 sets it to 1, while a record at state 1 leaves it as it was.
bool QuestTargetCustomObject::IsCompleted(const IPlayerData& data) {
    if (!_playerLogic) Inject();
    for (const CustomObjectData* record : data.CustomObjects()) {
        // States only move forward: an object already past the wanted state has been through it.
        if (record && record->Id() == customObjectId && record->State() >= customObjectState) SetCurrent(1);
    }
    if (!showHintBehaviour) {
        if (IOrder2* order = OrderOnObject()) {
            if (QuestHintBehaviourBase* behaviour = questHintBehaviour.Get()) {
                behaviour->Setup({order->Id()});
                behaviour->Show();
            }
            // Set as soon as an order is found, even when no behaviour is configured, so the
            // search above is not repeated on later calls.
            showHintBehaviour = true;
        }
    }
    return Current() >= 1;
}

void QuestTargetCustomObject::ShowHint() {
    if (!_showHint || (playerData && IsCompleted(*playerData))) return;
    // A running order means the player has already dealt with the object, so the pointer would
    // only send them back to it.
    if (OrderOnObject() || !_questHints) return;
    _questHints->ShowCustomObjectHint(customObjectId);
}

void QuestTargetCustomObject::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    ClearAllHintPointers();
    if (QuestHintBehaviourBase* behaviour = questHintBehaviour.Get()) behaviour->Clear();
}

void QuestTargetCustomObject::ReadData(QuestDataReader& r) {
    customObjectId = r.node().RequiredString("customObjectId");
    r.Read("customObjectState", customObjectState);
    r.Read("showHint", _showHint);
    questHintBehaviour = r.HintBehaviour("questHintBehaviour", gameObject());
}

// --- the militant stumps ----------------------------------------------------------------------

bool QuestTargetDestroyMilitantStumps::IsCompleted(const IPlayerData& data) {
    (void)data;
    if (!_playerLogic) Inject();
    const int left = _playerLogic ? _playerLogic->GetParameterValueInt(kStumpsLeft) : 0;
    // The parameter counts what is left, the progress what is gone: with 1 stump left, 3 - 1 gives
    // 2 of 3.
    SetCurrent(kStumps - left);
    return Current() >= kStumps;
}

void QuestTargetDestroyMilitantStumps::ShowHint() {
    if (!isActive || !_showHint) return;
    // The stumps of the cutscene stand a few frames after it ends.
    CallAfterFrames("ShowStumpHint", 4, [this] {
        // Tested again inside the delayed call, because the last stump may go during the frames of
        // waiting.
        if (playerData && !IsCompleted(*playerData) && _questHints) {
            _questHints->ShowCustomComponentOnLocation(std::type_index(typeid(CinematicTrunkTag)));
        }
    });
}

void QuestTargetDestroyMilitantStumps::ReadData(QuestDataReader& r) { r.Read("showHint", _showHint); }

// --- healing ----------------------------------------------------------------------------------

bool QuestTargetHealingStartCharacter::IsCompleted(const IPlayerData& data) {
    // While inactive the stored progress is left untouched, and the pointers with it.
    if (!isActive) return false;
    const std::vector<CharacterData*> all = data.Characters();
    auto it = std::find_if(all.begin(), all.end(), [&](const CharacterData* c) { return c && c->Id() == _characterId; });
    if (it == all.end()) return false;
    const int value = (*it)->HealingBuildingId().Value().empty() ? 0 : 1;
    // Pointers are cleared only when the value changes, so a call that finds nothing new does not
    // wipe a hint still needed. A character who leaves the building turns the value back to 0.
    if (value != Current()) {
        SetCurrent(value);
        ClearAllHintPointers();
    }
    return Current() == 1;
}

void QuestTargetHealingStartCharacter::ShowHint() {
    if (!_showHint || !_questHints || (playerData && IsCompleted(*playerData))) return;
    if (BuildingView* building = FindHealingBuilding(_gameController, _healingBuildingType)) {
        _questHints->ShowHealHint(building, _characterId, _showHintDim, nullptr);
    }
}

void QuestTargetHealingStartCharacter::ReadData(QuestDataReader& r) {
    _characterId = r.CharacterId("characterId");
    _healingBuildingType = r.BuildingId("healingBuildingType");
    r.Read("showHint", _showHint);
    r.Read("showHintDim", _showHintDim);
}

// Counts matching characters, not ids, so the ids in the list must differ: a repeated one raises
// TargetValue but can never be counted twice. With three ids and two characters healed, progress
// is 2 of 3.
bool QuestTargetHealingEndCharacter::IsCompleted(const IPlayerData& data) {
    int count = 0;
    for (const CharacterData* character : data.Characters()) {
        if (!character || std::find(_characterIds.begin(), _characterIds.end(), character->Id()) == _characterIds.end()) continue;
        // Both conditions are needed: a character at full hit points who still occupies a building
        // is not counted, nor is one taken out early.
        if (character->HealingBuildingId().Value().empty() && character->Hp().Value() >= kQuestFullHp) ++count;
    }
    SetCurrent(count);
    return count >= TargetValue();
}

void QuestTargetHealingEndCharacter::ShowHint() {
    if (!_showHint || !_questHints || (playerData && IsCompleted(*playerData))) return;
    if (BuildingView* building = FindHealingBuilding(_gameController, _healingBuildingType)) {
        _questHints->ShowHealHint(building, "", false, nullptr);
    }
}

void QuestTargetHealingEndCharacter::ReadData(QuestDataReader& r) {
    _characterIds = r.CharacterIds("characterIds");
    _healingBuildingType = r.BuildingId("healingBuildingType");
    r.Read("showHint", _showHint);
}

} // namespace game
