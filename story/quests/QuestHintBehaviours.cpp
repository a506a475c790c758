/*
 * Shows and clears the pointers and button highlights that lead the player through a quest step.
 * Show resolves the services and then asks IQuestHints for a pointer, or starts a repeating Scan
 * that waits for a screen to appear; Clear takes the pointers down and stops the scan. The order
 * and speed-up lessons are small state machines in hintState: -1 waits for the first button, 0 has
 * it raised, 1 means it was clicked, 2 has the second button raised and 3 means that one was
 * clicked. Scan moves them from -1 to 0 and from 1 to 2, while the click and close handlers make
 * the other moves. Handlers added to buttons and popups have to be removed again through the
 * stored references.
 */
#include "story/quests/QuestHintBehaviours.h"

#include <algorithm>

#include "characters/CharacterView.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IUISystem.h"
#include "core/popups/BasePopup.h"
#include "data/hints/IHintSystem.h"
#include "data/items/BuildingProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "location/ResourceView.h"
#include "story/quests/IQuestHintTargets.h"
#include "story/quests/IQuestHints.h"
#include "story/quests/QuestDataReader.h"
#include "ui/camp/ObjectInteractionPopup.h"

namespace game {

namespace {


// Ties CallRepeating, IsCallPending and CancelCalls together: a different name in one of them
// would leave a scan running or start a second one.
constexpr const char* kScan = "QuestHintScan";

} // namespace

// --- base -------------------------------------------------------------------------------------

void QuestHintBehaviourBase::Inject() {
    // A service may be missing, in which case its pointer is null and the code using it has to
    // test for that. Show runs this first, and most Clear methods run it again so that they also
    // work when Show has not been called.
    const engine::Container& services = GameContextRoot::Services();
    _hintSystem = services.TryResolve<IHintSystem>();
    _questHints = services.TryResolve<IQuestHints>();
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _gameData = services.TryResolve<IGameData>();
    _gameController = services.TryResolve<IGameController>();
    _uiSystem = services.TryResolve<IUISystem>();
}

void QuestHintBehaviourBase::ClearAllHintPointers() {
    // The request carries no owner, so it is not limited to the pointers this behaviour asked for.
    if (_hintSystem) _hintSystem->ClearAllHintPointers();
}

bool QuestHintBehaviourBase::AdventureMapIsOpen() const {
    const engine::GameObject* map = _gameController ? _gameController->AdventureMapController() : nullptr;
    // activeInHierarchy is also false when a parent of the map object is switched off.
    return map && map->activeInHierarchy();
}

// --- map --------------------------------------------------------------------------------------

void QuestHintAdvMapShowNearestEnemy::Show() {
    Inject();
    // Set before the service check, so Clear acts after any call of Show, even one that could show
    // nothing.
    _shown = true;
    if (!_questHints) return;
    // The choice is made once per Show. If the player opens the map afterwards, it takes another
    // Show to move from the map button to the enemy.
    if (AdventureMapIsOpen()) {
        _questHints->ShowMapPoiNearestEnemy();
    } else {
        _questHints->ShowMapButtonHint(true, false);
    }
}

void QuestHintAdvMapShowNearestEnemy::Clear() {
    // Without an earlier Show the clear is skipped, which leaves pointers raised by other hints
    // alone. It also means Inject has already run by the time the service is used.
    if (!_shown) return;
    ClearAllHintPointers();
}

void QuestHintAdvMapShowPOI::Show() {
    Inject();
    if (_questHints) _questHints->ShowMapPoiHint(curPOIId);
}

void QuestHintAdvMapShowPOI::Clear() {
    Inject();
    ClearAllHintPointers();
}

void QuestHintAdvMapShowPOI::ReadData(QuestDataReader& r) { r.Read("curPOIId", curPOIId); }

// --- camp buildings ---------------------------------------------------------------------------

void QuestHintCraftAnyInBuilding::Show() {
    Inject();
    // Only the id is stored and the profile is looked up at each Show. An id without a profile
    // shows nothing.
    const BuildingProfile* profile = _gameData ? _gameData->GetBuilding(building) : nullptr;
    if (_questHints && profile) _questHints->ShowCraftAnyInBuilding(profile);
}

void QuestHintCraftAnyInBuilding::Clear() {
    Inject();
    ClearAllHintPointers();
}

void QuestHintCraftAnyInBuilding::ReadData(QuestDataReader& r) { building = r.BuildingId("buildingId"); }

// --- equipping --------------------------------------------------------------------------------

void QuestHintEquipCharacter::Setup(const std::vector<std::any>& args) {
    if (args.empty()) return;
    if (const auto* id = std::any_cast<std::string>(&args[0])) characterId = *id;
    if (args.size() > 1) {
        if (const auto* list = std::any_cast<std::vector<std::string>>(&args[1])) {
            eqItemProfiles = *list;
        } else if (const auto* one = std::any_cast<std::string>(&args[1])) {
            eqItemProfiles = {*one};
        }
        // By default the whole list must be worn; the third argument can lower that. Two ids give
        // 2, and a third argument of 1 makes either one enough.
        needTotal = static_cast<int>(eqItemProfiles.size());
    }
    if (args.size() > 2) {
        if (const auto* total = std::any_cast<int>(&args[2])) needTotal = *total;
    }
}

namespace {

// Whether what the character wears stands for the wanted profile: a weapon of the same kind, or
// another equipment of the same type and level.
bool Matches(const EquipmentItemProfile& worn, const EquipmentItemProfile& wanted) {
    const auto* wornWeapon = dynamic_cast<const BattleWeaponItemProfile*>(&worn);
    const auto* wantedWeapon = dynamic_cast<const BattleWeaponItemProfile*>(&wanted);
    if (wornWeapon && wantedWeapon) {
        // Level plays no part between two weapons: the same equipment type and weapon type are
        // enough.
        return wornWeapon->EquipmentType() == wantedWeapon->EquipmentType() && wornWeapon->WeaponType() == wantedWeapon->WeaponType();
    }
    // A worn weapon does not stand for a wanted item that is no weapon. Otherwise the level must
    // be equal, so a worn level 3 item does not match a wanted level 2 one.
    return !wornWeapon && worn.EquipmentType() == wanted.EquipmentType() && worn.Level() == wanted.Level();
}

} // namespace

// Counts the wanted items that the character does not wear, remembers one of them as the one to
// point at, and asks for the pointer only while fewer than needTotal are worn.
void QuestHintEquipCharacter::Show() {
    Inject();
    if (!_playerLogic || !_gameData || !_questHints) return;
    const CharacterData* character = _playerLogic->GetCharacter(characterId);
    if (!character) return;
    int notWorn = 0;
    const EquipmentItemProfile* chosen = nullptr;
    for (const std::string& id : eqItemProfiles) {
        const auto* profile = dynamic_cast<const EquipmentItemProfile*>(_gameData->GetItemProfile(id));
        if (!profile) continue;
        // The slot is found by the wanted item's type, so each wanted item is compared with
        // whatever sits in its own slot.
        const ItemPtr worn = character->Equipment().GetEquipment(profile->EquipmentType());
        const auto* wornProfile = worn ? dynamic_cast<const EquipmentItemProfile*>(worn->ItemProfile()) : nullptr;
        if (!worn) {
            ++notWorn;
            // This overwrites an earlier choice, while the mismatch branch below fills only an
            // empty one. So an empty slot beats a wrongly filled one wherever it stands in the
            // list, and among several empty slots the last wins.
            chosen = profile;   // an empty slot is the likeliest to fill
        } else if (!wornProfile || !Matches(*wornProfile, *profile)) {
            ++notWorn;
            if (!chosen) chosen = profile;
        }
    }
    const int worn = static_cast<int>(eqItemProfiles.size()) - notWorn;
    // With three known items, one slot empty and one holding something else, notWorn is 2 and worn
    // is 1. A needTotal of 2 then shows the hint for the empty slot's item, while a needTotal of 1
    // shows nothing.
    if (worn < needTotal && chosen) _questHints->ShowCharacterEquipHint(chosen, characterId, _showDim, true, nullptr, false);
}

void QuestHintEquipCharacter::Clear() {
    Inject();
    ClearAllHintPointers();
}

void QuestHintEquipCharacter::ReadData(QuestDataReader& r) {
    r.Read("showDim", _showDim);
    characterId = r.CharacterId("characterId");
    eqItemProfiles = r.ItemIds("eqItemProfiles", true);
    // Read from the table as its own field; unlike in Setup, the length of the list does not set
    // it.
    r.Read("needTotal", needTotal);
}

// --- feeding ----------------------------------------------------------------------------------

void QuestHintFeedCharacters::Show() {
    Inject();
    _shown = true;
    if (!_questHints) return;
    for (const std::string& id : characterIds) {
        // Every listed character gets its own request. The callback starts polling for the food
        // picker, which is the second step of this hint.
        _questHints->ShowFeedHint(id, _showDim, [this] {
            // Drops a poll left from an earlier callback, so that a second character's callback
            // does not stack another series on top.
            CancelCalls(kScan);
            CallRepeating(kScan, 0.5, 0.5, [this] { Scan(); });
        });
    }
}

void QuestHintFeedCharacters::Scan() {
    // A false answer means no picker was open yet, so the poll goes on; the first success ends it.
    if (_questHints && _questHints->ShowFeedingFirstItemHint(_showDim, nullptr)) CancelCalls(kScan);
}

void QuestHintFeedCharacters::Clear() {
    if (!_shown) return;
    ClearAllHintPointers();
    // Without this, a poll still waiting would highlight a food after the hint was cleared.
    CancelCalls(kScan);
}

void QuestHintFeedCharacters::ReadData(QuestDataReader& r) {
    r.Read("showDim", _showDim);
    characterIds = r.CharacterIds("characterIds");
}

// --- finishing an order -----------------------------------------------------------------------

void QuestHintFinishOrderForFree::Setup(const std::vector<std::any>& args) {
    if (!args.empty()) {
        if (const auto* id = std::any_cast<std::string>(&args[0])) orderId = *id;
    }
}

void QuestHintFinishOrderForFree::Show() {
    Inject();
    // A lesson already under way, or a scan still waiting, is left as it is, so repeated calls of
    // Show do not start a second scan.
    if (hintState != -1 || IsCallPending(kScan)) return;
    // Tries at once, so an order entry already on screen does not have to wait for the first
    // repeat.
    Scan();
    CallRepeating(kScan, 0.5, 0.5, [this] { Scan(); });
}

void QuestHintFinishOrderForFree::Scan() {
    if (hintState == -1) {
        IQuestHintOrderEntry* entry = nullptr;
        for (IQuestHintOrderEntry* e : gameObject().scene().FindAll<IQuestHintOrderEntry>()) {
            if (e->QuestHintOrderId() == orderId) {
                entry = e;
                break;
            }
        }
        // Nothing has been changed up to this point or by the checks below, so a failed condition
        // leaves the state at -1 and the next scan tries again. An order nobody works on is one
        // such case.
        if (!entry || entry->QuestHintActorId().empty() || !_playerLogic) return;
        const CharacterData* actor = _playerLogic->GetCharacter(entry->QuestHintActorId());
        if (!actor || !actor->Equipment().HasEquipment(EquipmentType::Hammer, true)) return;
        // The view interface is not a component itself. The cast gives the object that can be
        // referenced and whose game object is highlighted.
        auto* component = dynamic_cast<engine::Component*>(entry);
        engine::Button* button = entry->QuestHintButton();
        if (!component || !button) return;
        // Runs once per lesson start, after all conditions hold; placed earlier, it would close
        // the player's popups on every scan.
        if (_uiSystem) _uiSystem->CloseAllClosablePopups();
        hintState = 0;
        targetOrder = engine::Ref<engine::Component>(component);
        // A second reference to the same entry. The click empties targetOrder through LowerEntry
        // but leaves the listener attached, and Clear needs this one to remove it.
        _clickedEntry = targetOrder;
        if (_hintSystem) _hintSystem->ActivateHintDimButton(&component->gameObject(), true);
        entry->ShowSelectedEffect(true);
        button->onClick.AddListener(this, &QuestHintFinishOrderForFree::OnEntryClick);
        return;
    }
    if (hintState == 1 && _uiSystem) {
        for (BasePopup* popup : _uiSystem->GetOpenedPopups()) {
            auto* actions = dynamic_cast<IQuestHintOrderActionsPopup*>(popup);
            engine::Button* finish = actions ? actions->FinishOrderNowButton() : nullptr;
            // A popup of another kind, or one without the button, is passed over and looked at
            // again on the next scan.
            if (!finish) continue;
            hintState = 2;
            _finishButton = engine::Ref<engine::Button>(finish);
            _actionsPopup = engine::Ref<BasePopup>(popup);
            if (_hintSystem) _hintSystem->ActivateHintDimButton(&finish->gameObject(), true);
            finish->onClick.AddListener(this, &QuestHintFinishOrderForFree::OnFinishClick);
            popup->OnClose().Add(this, &QuestHintFinishOrderForFree::OnActionsPopupClosed);
            return;
        }
    }
}

// Takes the effect and the highlight off the entry and forgets it. Both the click and Clear call
// this; a second call finds targetOrder empty and does nothing.
void QuestHintFinishOrderForFree::LowerEntry() {
    engine::Component* entry = targetOrder.Get();
    if (entry) {
        if (auto* view = dynamic_cast<IQuestHintOrderEntry*>(entry)) view->ShowSelectedEffect(false);
        if (_hintSystem) _hintSystem->ActivateHintDimButton(&entry->gameObject(), false);
    }
    targetOrder = {};
}

void QuestHintFinishOrderForFree::OnEntryClick() {
    LowerEntry();
    // The scan is still repeating and from now on looks for the actions popup.
    hintState = 1;
}

// Reverses what Scan did for state 2. The button and the popup are tested separately, so one can
// still be cleaned up when the other is gone.
void QuestHintFinishOrderForFree::LowerFinishButton() {
    if (engine::Button* finish = _finishButton.Get()) {
        finish->onClick.RemoveListener(this, &QuestHintFinishOrderForFree::OnFinishClick);
        if (_hintSystem) _hintSystem->ActivateHintDimButton(&finish->gameObject(), false);
    }
    if (BasePopup* popup = _actionsPopup.Get()) popup->OnClose().Remove(this, &QuestHintFinishOrderForFree::OnActionsPopupClosed);
    _finishButton = {};
    _actionsPopup = {};
}

// Only records the success. The highlight comes off when the popup closes or in Clear, and state 3
// keeps the close handler from going back to 1.
void QuestHintFinishOrderForFree::OnFinishClick() { hintState = 3; }

void QuestHintFinishOrderForFree::OnActionsPopupClosed() {
    LowerFinishButton();
    // Closed without finishing: the next open of the actions popup raises its button again,
    // rather than leaving the lesson stuck.
    if (hintState == 2) hintState = 1;
}

void QuestHintFinishOrderForFree::Clear() {
    Inject();
    // Stopped before the cleanup, so no later scan raises a button again.
    CancelCalls(kScan);
    ClearAllHintPointers();
    LowerEntry();
    LowerFinishButton();
    if (engine::Component* entry = _clickedEntry.Get()) {
        if (auto* view = dynamic_cast<IQuestHintOrderEntry*>(entry); view && view->QuestHintButton()) {
            view->QuestHintButton()->onClick.RemoveListener(this, &QuestHintFinishOrderForFree::OnEntryClick);
        }
    }
    _clickedEntry = {};
}

// --- healing ----------------------------------------------------------------------------------

void QuestHintHealCharacter::Show() {
    Inject();
    if (!_questHints) return;
    for (CharacterView* view : gameObject().scene().FindAll<CharacterView>()) {
        // The first character view with the id gets the hint; when the scene holds none, nothing
        // is shown.
        if (view->Id() == characterId) {
            _questHints->ShowCharacterHealHintByBuilding(view, nullptr);
            return;
        }
    }
}

void QuestHintHealCharacter::Clear() {
    Inject();
    ClearAllHintPointers();
}

void QuestHintHealCharacter::ReadData(QuestDataReader& r) { characterId = r.CharacterId("characterId"); }

// --- resources of a mining kind ---------------------------------------------------------------

void QuestHintShowResourcesMiningType::Subscribe(bool subscribe) {
    // Makes repeated calls harmless: the handler is added at most once and removed only if it was
    // added. Without a UI system the flag stays unchanged, so a later call can still subscribe.
    if (!_uiSystem || subscribe == _subscribed) return;
    if (subscribe) {
        _uiSystem->EventPopupOpened().Add(this, &QuestHintShowResourcesMiningType::OnPopupOpened);
    } else {
        _uiSystem->EventPopupOpened().Remove(this, &QuestHintShowResourcesMiningType::OnPopupOpened);
    }
    _subscribed = subscribe;
}

void QuestHintShowResourcesMiningType::Show() {
    Inject();
    Subscribe(true);
    ClearAllHintPointers();
    if (!_questHints) return;
    // Each pointer on a different resource, the tagged ones included.
    std::vector<ResourceView*> pointedAt;
    if (!onlyForTags.empty()) {
        // The smaller number wins: a count of 3 with two tags asks for two pointers, one per tag.
        const int times = std::min(count, static_cast<int>(onlyForTags.size()));
        for (int i = 0; i < times; ++i) {
            pointedAt.push_back(_questHints->ShowResourceOnLocationHintFromTags(miningType, {onlyForTags[static_cast<size_t>(i)]}));
        }
        // Tags replace the general search, so missing pointers are not made up with untagged
        // resources.
        return;
    }
    // Each request passes the earlier results as the ones to ignore. With a count of 3 the lists
    // hold 0, 1 and 2 entries.
    for (int i = 0; i < count; ++i) pointedAt.push_back(_questHints->ShowResourceOnLocationHint(miningType, pointedAt));
}

// Ends the hint once the player opens the interaction popup of a resource. The test is for any
// ResourceView, not only those pointed at; popups over other objects are ignored.
void QuestHintShowResourcesMiningType::OnPopupOpened(std::string popupName, engine::GameObject* popup) {
    (void)popupName;
    auto* bubble = popup ? popup->GetComponent<ObjectInteractionPopup>() : nullptr;
    engine::Transform* target = bubble ? bubble->ObjectTr() : nullptr;
    if (!target || !target->gameObject().GetComponent<ResourceView>()) return;
    // One such popup is enough, so later ones no longer clear pointers until Show subscribes
    // again.
    Subscribe(false);
    ClearAllHintPointers();
}

void QuestHintShowResourcesMiningType::Clear() {
    Inject();
    ClearAllHintPointers();
}

// Covers the case where no resource popup was opened, so the event does not keep a handler to an
// inactive object.
void QuestHintShowResourcesMiningType::OnDeactivate() { Subscribe(false); }

void QuestHintShowResourcesMiningType::ReadData(QuestDataReader& r) {
    r.Read("miningType", miningType);
    r.Read("count", count);
    onlyForTags = r.Strings("onlyForTags");
}

// --- speed-ups in the medical tent ------------------------------------------------------------

void QuestHintUsingSpeedup::Show() {
    Inject();
    if (hintState != -1 || IsCallPending(kScan)) return;
    CallRepeating(kScan, 1.0, 1.0, [this] { Scan(); });
}

void QuestHintUsingSpeedup::Scan() {
    if (!_uiSystem) return;
    if (hintState == -1) {
        if (!_playerData) return;
        const std::vector<CharacterData*> all = _playerData->Characters();
        // The lesson waits until at least one character is assigned to a healing building; null
        // entries in the list are skipped.
        if (std::none_of(all.begin(), all.end(), [](const CharacterData* c) { return c && !c->HealingBuildingId().Value().empty(); })) {
            return;
        }
        for (BasePopup* popup : _uiSystem->GetOpenedPopups()) {
            auto* tent = dynamic_cast<IQuestHintMedicalTentPopup*>(popup);
            engine::Button* button = tent ? tent->UseSpeedupsButton() : nullptr;
            if (!button) continue;
            hintState = 0;
            medicalTentPopup = engine::Ref<BasePopup>(popup);
            buttonSpeedup = engine::Ref<engine::Button>(button);
            if (_hintSystem) _hintSystem->ActivateHintDimButton(&button->gameObject(), true);
            tent->ActivateHighlightForUseSpeedups(true);
            button->onClick.AddListener(this, &QuestHintUsingSpeedup::OnTentButtonClick);
            popup->OnClose().Add(this, &QuestHintUsingSpeedup::OnTentClosed);
            return;
        }
        // The tent popup is not open yet, so the state stays at -1 and the next scan looks again.
        return;
    }
    if (hintState == 1) {
        for (BasePopup* popup : _uiSystem->GetOpenedPopups()) {
            auto* speedup = dynamic_cast<IQuestHintSpeedupPopup*>(popup);
            engine::Button* use = speedup ? speedup->UseButton() : nullptr;
            if (!use) continue;
            hintState = 2;
            orderSpeedupPopup = engine::Ref<BasePopup>(popup);
            buttonSpeedupUse = engine::Ref<engine::Button>(use);
            if (_hintSystem) _hintSystem->ActivateHintDimButton(&use->gameObject(), true);
            speedup->ActivateHighlightForUseButton(true);
            use->onClick.AddListener(this, &QuestHintUsingSpeedup::OnUseButtonClick);
            popup->OnClose().Add(this, &QuestHintUsingSpeedup::OnSpeedupClosed);
            return;
        }
    }
}

// Removes the tent button's listener, both highlights and the close handler, then empties the
// references. The click, the closing of the tent and Clear all come through here.
void QuestHintUsingSpeedup::UndoTent() {
    if (engine::Button* button = buttonSpeedup.Get()) {
        button->onClick.RemoveListener(this, &QuestHintUsingSpeedup::OnTentButtonClick);
        if (_hintSystem) _hintSystem->ActivateHintDimButton(&button->gameObject(), false);
    }
    if (BasePopup* popup = medicalTentPopup.Get()) {
        if (auto* tent = dynamic_cast<IQuestHintMedicalTentPopup*>(popup)) tent->ActivateHighlightForUseSpeedups(false);
        popup->OnClose().Remove(this, &QuestHintUsingSpeedup::OnTentClosed);
    }
    buttonSpeedup = {};
    medicalTentPopup = {};
}

void QuestHintUsingSpeedup::UndoSpeedup() {
    if (engine::Button* use = buttonSpeedupUse.Get()) {
        use->onClick.RemoveListener(this, &QuestHintUsingSpeedup::OnUseButtonClick);
        if (_hintSystem) _hintSystem->ActivateHintDimButton(&use->gameObject(), false);
    }
    if (BasePopup* popup = orderSpeedupPopup.Get()) {
        if (auto* speedup = dynamic_cast<IQuestHintSpeedupPopup*>(popup)) speedup->ActivateHighlightForUseButton(false);
        popup->OnClose().Remove(this, &QuestHintUsingSpeedup::OnSpeedupClosed);
    }
    buttonSpeedupUse = {};
    orderSpeedupPopup = {};
}

void QuestHintUsingSpeedup::OnTentButtonClick() {
    // Also removes the close handler, so a tent that closes after the click does not throw the
    // lesson back to its start.
    UndoTent();
    hintState = 1;
}

void QuestHintUsingSpeedup::OnTentClosed() {
    if (hintState != 0) return;
    UndoTent();
    // The tent was closed without a click. The scan is still running, so the next opening of the
    // tent raises the button again.
    hintState = -1;
}

void QuestHintUsingSpeedup::OnUseButtonClick() {
    UndoSpeedup();
    // Scan has no branch for 3, so it raises nothing more even while it keeps repeating.
    hintState = 3;
}

void QuestHintUsingSpeedup::OnSpeedupClosed() {
    if (hintState != 2) return;
    UndoSpeedup();
    // Closing without use goes back to the tent step, not to 1, so the player is led through the
    // tent's button again.
    hintState = -1;
}

void QuestHintUsingSpeedup::Clear() {
    Inject();
    CancelCalls(kScan);
    ClearAllHintPointers();
    // A non-empty reference means a highlight is still up. Undoing it and returning to -1 lets a
    // later Show start the scan again.
    if (buttonSpeedup || medicalTentPopup) {
        UndoTent();
        hintState = -1;
    }
    if (buttonSpeedupUse || orderSpeedupPopup) {
        UndoSpeedup();
        hintState = -1;
    }
}

} // namespace game
