/*
 * Quest targets made of several task lines: named parameters reached, buildings standing, items
 * worn, characters fed, and a list of subtargets. ReadData fills the lists, and the per-line
 * counts are sized from them later, so it has to run first. IsCompleted recomputes the state,
 * stores a progress number through SetCurrent and, with a shortcut for feeding, compares it with
 * TargetValue. The three Task methods return parallel lists, in which index i must mean the same
 * task. ShowHint points the player at work still open and often calls IsCompleted itself, so
 * asking for a hint also refreshes the progress. Event handlers added on activation are removed on
 * deactivation or destruction.
 */
#include "story/quests/QuestTargetsTaskList.h"

#include <algorithm>

#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/LocalizationManager.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/orders/IOrder2.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Format.h"
#include "location/BuildingView.h"
#include "story/quests/IQuestHints.h"
#include "story/quests/QuestDataReader.h"
#include "story/quests/QuestHintBehaviours.h"
#include "story/quests/QuestSubtargets.h"

namespace game {

namespace {

// Without a localization manager the id itself is shown, so a task line still has some text.
std::string Localized(std::string_view id) {
    const LocalizationManager* loc = LocalizationManager::instance();
    return loc ? loc->GetText(id) : std::string(id);
}

// Counts entries equal to exactly 1, so the lines passed in must hold 0 or 1 and not larger
// amounts.
int CountDone(const std::vector<int>& lines) { return static_cast<int>(std::count(lines.begin(), lines.end(), 1)); }

} // namespace

// --- named parameters -------------------------------------------------------------------------

void QuestTargetCommonParameterValues::EnsureLines() {
    // Made on first use, not only when the quest panel reads them: a quest must complete whether
    // or not the panel ever showed it.
    if (_taskCountsNeed.size() != _parameterNames.size()) {
        // The need is 1 per line because a line is a tick, not an amount: the value wanted is
        // compared in IsCompleted and never reaches the panel. A wanted value of 50 still shows as
        // 0 of 1 or 1 of 1.
        _taskCountsNeed.assign(_parameterNames.size(), 1);
        _taskCountsCompleted.assign(_parameterNames.size(), 0);
    }
}

// Titles come from their own list, not from the parameter names, so the data must give them in the
// same order and number for a title to stand beside its own count.
std::vector<std::string> QuestTargetCommonParameterValues::TaskNames() {
    std::vector<std::string> names;
    for (const std::string& id : _parameterTitles) names.push_back(Localized(id));
    return names;
}

std::vector<int> QuestTargetCommonParameterValues::TaskCountsCurrent() {
    EnsureLines();
    return _taskCountsCompleted;
}

std::vector<int> QuestTargetCommonParameterValues::TaskCountsTotal() {
    EnsureLines();
    return _taskCountsNeed;
}

// The values come from the player logic, not from the record passed in. Every line is computed
// afresh, so a parameter that drops below its wanted value loses its tick again. With wanted
// values 3 and 1 and actual values 4 and 0, the lines become 1 and 0 and the progress is 1.
bool QuestTargetCommonParameterValues::IsCompleted(const IPlayerData& data) {
    (void)data;
    EnsureLines();
    if (!_playerLogic) Inject();
    // Without the player logic nothing can be read, so the target counts as not met and the lines
    // keep their last state.
    if (!_playerLogic) return false;
    for (size_t i = 0; i < _parameterNames.size(); ++i) {
        // A name with no value beside it is tested against 0, which keeps the index in range when
        // the two lists differ in length.
        const int wanted = i < parameterValues.size() ? parameterValues[i] : 0;
        _taskCountsCompleted[i] = _playerLogic->GetParameterValueInt(_parameterNames[i]) >= wanted ? 1 : 0;
    }
    SetCurrent(CountDone(_taskCountsCompleted));
    return Current() >= TargetValue();
}

void QuestTargetCommonParameterValues::ShowHint() {
    if (QuestHintBehaviourBase* behaviour = questHintBehaviour.Get()) behaviour->Show();
}

void QuestTargetCommonParameterValues::ReadData(QuestDataReader& r) {
    _parameterTitles = r.Strings("parameterTitles");
    _parameterNames = r.Strings("parameterNames");
    parameterValues = r.Ints("parameterValues");
    // A mismatch is only reported here. Reading goes on, and IsCompleted copes with the shorter
    // list.
    if (parameterValues.size() != _parameterNames.size()) {
        r.node().Error("parameterValues", "needs one value for each of the " + std::to_string(_parameterNames.size()) +
                                              " parameter names");
    }
    questHintBehaviour = r.HintBehaviour("questHintBehaviour", gameObject());
}

// --- buildings --------------------------------------------------------------------------------

void QuestTargetCreateBuilding::EnsureLines() {
    // Sized again only when the number of buildings differs, so ticks already set survive repeated
    // calls.
    if (_taskCountsNeed.size() == mustBeCreatedBuildings.size()) return;
    _taskCountsNeed.assign(mustBeCreatedBuildings.size(), 1);
    _taskCountsCompleted.assign(mustBeCreatedBuildings.size(), 0);
}

std::vector<std::string> QuestTargetCreateBuilding::TaskNames() {
    // Titles are built when their number does not match the buildings and then kept. A building
    // without a profile is listed under its raw id, so the titles stay in step with the counts.
    if (targetTitles.size() != mustBeCreatedBuildings.size()) {
        if (!gameData) Inject();
        targetTitles.clear();
        for (const std::string& id : mustBeCreatedBuildings) {
            const BuildingProfile* profile = gameData ? gameData->GetBuilding(id) : nullptr;
            targetTitles.push_back(profile ? Localized(profile->Name()) : id);
        }
    }
    return targetTitles;
}

std::vector<int> QuestTargetCreateBuilding::TaskCountsCurrent() {
    EnsureLines();
    return _taskCountsCompleted;
}

std::vector<int> QuestTargetCreateBuilding::TaskCountsTotal() {
    EnsureLines();
    return _taskCountsNeed;
}

// Reads the buildings from the record passed in, whereas FirstUnbuilt uses the injected
// playerData. A kind listed twice is ticked twice by a single building, since the test asks
// whether one stands and not how many. A building that is gone at the next test takes its tick
// with it.
bool QuestTargetCreateBuilding::IsCompleted(const IPlayerData& data) {
    EnsureLines();
    const std::vector<BuildingData*> buildings = data.Buildings();
    for (size_t i = 0; i < mustBeCreatedBuildings.size(); ++i) {
        const bool stands = std::any_of(buildings.begin(), buildings.end(),
                                        [&](const BuildingData* b) { return b && b->TypeId() == mustBeCreatedBuildings[i]; });
        _taskCountsCompleted[i] = stands ? 1 : 0;
    }
    SetCurrent(CountDone(_taskCountsCompleted));
    return Current() >= TargetValue();
}

// Gives the first listed kind with no building in the profile, in list order, or an empty id when
// none is missing. Without playerData nothing can be checked, so the first entry stands in.
// ShowHint and OnStartOrder both use it, so they agree on which building is meant.
std::string QuestTargetCreateBuilding::FirstUnbuilt() const {
    if (!playerData) return mustBeCreatedBuildings.empty() ? std::string() : mustBeCreatedBuildings.front();
    const std::vector<BuildingData*> buildings = playerData->Buildings();
    for (const std::string& id : mustBeCreatedBuildings) {
        if (std::none_of(buildings.begin(), buildings.end(), [&](const BuildingData* b) { return b && b->TypeId() == id; })) {
            return id;
        }
    }
    return {};
}

void QuestTargetCreateBuilding::ShowHint() {
    if (!_showHint || mustBeCreatedBuildings.empty() || !playerData || IsCompleted(*playerData)) return;
    if (!_questHints) return;
    // A missing game controller is treated like the camp, so the building hint is the default and
    // the camp button is lit only when the map is known to be open.
    if (!_gameController || _gameController->CurrentState() != GameState::AdventureMap) {
        _questHints->ShowMapButtonHint(false, false);
        // The first kind still missing: pointing at one that stands already would lead nowhere.
        const BuildingProfile* profile = gameData ? gameData->GetBuilding(FirstUnbuilt()) : nullptr;
        // An unknown id gives no profile, and then no building hint is asked for.
        if (profile) _questHints->ShowBuildBuildingHint(profile, _showHintDim, nullptr);
        return;
    }
    _questHints->ShowCampButtonHint(true, false);
    // One hint waits for the camp, however often it is asked for on the map.
    _locationHintPending = true;
}

void QuestTargetCreateBuilding::OnLocationOpened(bool opened) {
    // Only the opening of the camp matters, and only if ShowHint was asked for on the map. The
    // flag is cleared before ShowHint runs, because ShowHint may set it again if the state still
    // reads as the map.
    if (!opened || !_locationHintPending) return;
    _locationHintPending = false;
    ShowHint();
}

void QuestTargetCreateBuilding::OnStartOrder(IOrder2* order) {
    // The order must have a target view, because the building's profile is reached through the
    // BuildingView on that view's object.
    if (!order || order->OrderType() != Order2Type::Building || !order->TargetView()) return;
    const BuildingView* view = order->TargetView()->gameObject().GetComponent<BuildingView>();
    const BuildingProfile* profile = view ? view->BuildingProfile() : nullptr;
    // Compared with FirstUnbuilt because that is the kind the hint points at. An order for another
    // building leaves the hint on; the matching one makes later ShowHint calls return at their
    // first test.
    if (profile && profile->Id() == FirstUnbuilt()) _showHint = false;
}

void QuestTargetCreateBuilding::Subscribe(bool subscribe) {
    // The flag makes repeated calls harmless: OnDestroyed after OnDeactivateNow does not remove
    // the handlers a second time, and a second activation does not add them twice.
    if (subscribe == _subscribed) return;
    if (subscribe) {
        if (_playerLogic) _playerLogic->OnStartOrder().Add(this, &QuestTargetCreateBuilding::OnStartOrder);
        if (_gameController) _gameController->OnLocationOpened().Add(this, &QuestTargetCreateBuilding::OnLocationOpened);
    } else {
        if (_playerLogic) _playerLogic->OnStartOrder().Remove(this, &QuestTargetCreateBuilding::OnStartOrder);
        if (_gameController) _gameController->OnLocationOpened().Remove(this, &QuestTargetCreateBuilding::OnLocationOpened);
    }
    _subscribed = subscribe;
}

void QuestTargetCreateBuilding::OnActivateNow() {
    QuestTargetBase::OnActivateNow();
    if (_usePreferredBuildingPosition && _gameFactory) _gameFactory->SetPreferredBuildingPosition(_preferredBuildingPosition);
    Subscribe(true);
}

void QuestTargetCreateBuilding::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    // An empty optional withdraws the preferred position, so it does not stay in the factory after
    // the target has ended.
    if (_gameFactory) _gameFactory->SetPreferredBuildingPosition(std::nullopt);
    Subscribe(false);
    // A hint still waiting for the camp is dropped, otherwise it would appear on the first camp
    // opening after a later activation.
    _locationHintPending = false;
}

void QuestTargetCreateBuilding::OnDestroyed() {
    Subscribe(false);
    QuestTargetBase::OnDestroyed();
}

void QuestTargetCreateBuilding::ReadData(QuestDataReader& r) {
    mustBeCreatedBuildings = r.BuildingIds("mustBeCreatedBuildings");
    r.Read("showHint", _showHint);
    r.Read("showHintDim", _showHintDim);
    r.Read("showHintDimOnMap", _showHintDimOnMap);
    r.Read("usePreferredBuildingPosition", _usePreferredBuildingPosition);
    r.Read("preferredBuildingPosition", _preferredBuildingPosition);
}

// --- worn items -------------------------------------------------------------------------------

void QuestTargetEquipItems::EnsureLines() {
    if (_taskCountsNeed.size() == eqItems.size()) return;
    _taskCountsNeed.assign(eqItems.size(), 1);
    _taskCountsCompleted.assign(eqItems.size(), 0);
}

std::vector<std::string> QuestTargetEquipItems::TaskNames() {
    if (targetTitles.size() != eqItems.size()) {
        if (!gameData) Inject();
        targetTitles.clear();
        // The format text is fetched once and filled with the item's name, or with its raw id if
        // there is no profile.
        const std::string format = Localized("text-id-item-is-equipped-format");
        for (const std::string& id : eqItems) {
            const ItemProfile* profile = gameData ? gameData->GetItemProfile(id) : nullptr;
            targetTitles.push_back(engine::Format(format, profile ? Localized(profile->Name()) : id));
        }
    }
    return targetTitles;
}

std::vector<int> QuestTargetEquipItems::TaskCountsCurrent() {
    EnsureLines();
    return _taskCountsCompleted;
}

std::vector<int> QuestTargetEquipItems::TaskCountsTotal() {
    EnsureLines();
    return _taskCountsNeed;
}

// Returns how many characters wear each item and, on the way, refreshes the ticks shown by the
// panel. With equipOnUsers at 2 and wearers 3 and 1, it returns 3 and 1 and sets the ticks to 1
// and 0. Without player or game data it returns zeros and leaves the ticks alone.
std::vector<int> QuestTargetEquipItems::CountWearers() {
    EnsureLines();
    std::vector<int> counts(eqItems.size(), 0);
    if (!playerData || !gameData) Inject();
    if (!playerData || !gameData) return counts;
    const std::vector<CharacterData*> all = playerData->Characters();
    for (size_t i = 0; i < eqItems.size(); ++i) {
        // The cast yields null for an unknown id and for an item that cannot be worn. Such an
        // entry keeps a count of 0.
        const auto* profile = dynamic_cast<const EquipmentItemProfile*>(gameData->GetItemProfile(eqItems[i]));
        if (!profile) continue;
        for (const CharacterData* character : all) {
            if (!character) continue;
            const CharacterEquipment& equipment = character->Equipment();
            const ItemPtr worn = equipment.GetEquipment(profile->EquipmentType());
            bool wears = false;
            // Three degrees of strictness, tested in this order: something worn of the same item
            // type, anything at all in the same equipment slot, or exactly this item. If both
            // flags are set, checkItemTypeOnly wins.
            if (checkItemTypeOnly) {
                wears = !equipment.GetEquipmentItemsOfItemType(profile->Type()).empty();
            } else if (worn && checkTypeOnly) {
                wears = true;
            } else {
                wears = worn && worn->ItemProfile() && worn->ItemProfile()->Id() == profile->Id();
            }
            if (wears) ++counts[i];
        }
        _taskCountsCompleted[i] = counts[i] >= equipOnUsers ? 1 : 0;
    }
    return counts;
}

int QuestTargetEquipItems::CheckEquipmentAllItems() {
    // Each item counts up to its own need: two characters in the first item do not stand in for
    // nobody in the second.
    int sum = 0;
    // With equipOnUsers at 2 and wearers 3 and 1, the sum is 2 + 1 = 3, where an uncapped sum
    // would give 4 and hide the missing second wearer.
    for (int count : CountWearers()) sum += std::min(count, equipOnUsers);
    return sum;
}

bool QuestTargetEquipItems::IsCompleted(const IPlayerData& data) {
    (void)data;
    // Progress here is the capped number of wearers over all items, not the number of ticked
    // lines, so it can rise while no line is finished yet.
    SetCurrent(CheckEquipmentAllItems());
    return Current() >= TargetValue();
}

// Compares by exact item id. The looser type flags used in CountWearers play no part here, as this
// only decides whom a hint should address.
bool QuestTargetEquipItems::Wears(const CharacterData& character, const std::string& itemId) const {
    const auto* profile = gameData ? dynamic_cast<const EquipmentItemProfile*>(gameData->GetItemProfile(itemId)) : nullptr;
    if (!profile) return false;
    const ItemPtr worn = character.Equipment().GetEquipment(profile->EquipmentType());
    return worn && worn->ItemProfile() && worn->ItemProfile()->Id() == itemId;
}

void QuestTargetEquipItems::ShowHint() {
    if (!isActive || !_showHint || !playerData || IsCompleted(*playerData) || !_questHints || !gameData) return;
    auto equipmentOf = [this](const std::string& id) {
        return dynamic_cast<const EquipmentItemProfile*>(gameData->GetItemProfile(id));
    };
    // While the item still lies in the location there is nothing to put on, so the hint shows the
    // first item there. OnItemAdded clears _isOnGround and so switches to the equipment hints.
    if (_isOnGround) {
        if (!eqItems.empty()) {
            _questHints->ShowResourceOnLocationHint(gameData->GetItemProfile(eqItems.front()), std::nullopt, "", true, nullptr,
                                                    false);
        }
        return;
    }
    const std::vector<CharacterData*> all = playerData->Characters();
    for (const std::string& id : eqItems) {
        const EquipmentItemProfile* profile = equipmentOf(id);
        if (!profile) continue;
        // A named character narrows the hints to that one: the first listed item they lack is
        // shown, and the general hints further down are not reached.
        if (!_characterId.empty()) {
            const CharacterData* character = _playerLogic ? _playerLogic->GetCharacter(_characterId) : nullptr;
            if (character && !Wears(*character, id)) {
                _questHints->ShowCharacterEquipHint(profile, _characterId, _showHintDim, !dontHighlightInBuilding, nullptr, false);
                return;
            }
            continue;
        }
        bool shown = false;
        if (_hintForAllCharacters) {
            for (const CharacterData* character : all) {
                if (!character || Wears(*character, id)) continue;
                _questHints->ShowCharacterEquipHint(profile, character->Id(), _showHintDim, !dontHighlightInBuilding,
                                                    [this] { ClearAllHintPointers(); }, _hideHintAfterTapOnFirst);
                shown = true;
            }
        } else if (equipOnUsers > 1) {
            // Looks at the first equipOnUsers characters only. With a need of 2 and five
            // characters, at most two get a hint for this item.
            for (size_t c = 0; c < all.size() && c < static_cast<size_t>(equipOnUsers); ++c) {
                if (!all[c] || Wears(*all[c], id)) continue;
                _questHints->ShowCharacterEquipHint(profile, all[c]->Id(), _showHintDim, !dontHighlightInBuilding, nullptr, false);
                shown = true;
            }
        }
        // When everyone already wears the item the search moves on to the next one. If someone
        // lacks it but no personal hint was shown, for example because the first two characters
        // wear it and the third does not, one hint without a character is given and the search
        // ends.
        const bool someoneLacks = std::any_of(all.begin(), all.end(), [&](const CharacterData* c) { return c && !Wears(*c, id); });
        if (!someoneLacks) continue;
        if (!shown) {
            _questHints->ShowCharacterEquipHint(profile, _showHintDim, nullptr, false);
            return;
        }
    }
}

void QuestTargetEquipItems::OnEquipmentChange(ItemPtr newItem, ItemPtr oldItem) {
    (void)newItem;
    (void)oldItem;
    if (!isActive) return;
    const int sum = CheckEquipmentAllItems();
    ClearAllHintPointers();
    // The comparison has to come before SetCurrent, which overwrites the old progress. An
    // unchanged sum, such as after a change in a slot that does not count, brings no new hint.
    if (sum == Current()) return;
    SetCurrent(sum);
    ClearAllHintPointers();
    ShowHint();
}

void QuestTargetEquipItems::OnItemAdded(ItemPtr item) {
    if (!isActive || !item || !item->ItemProfile()) return;
    // Items that arrive while the player logic is still setting up are not treated as finds by the
    // player.
    if (_playerLogic && _playerLogic->SetupProcessingNow()) return;
    if (std::find(eqItems.begin(), eqItems.end(), item->ItemProfile()->Id()) == eqItems.end()) return;
    ClearAllHintPointers();
    _isOnGround = false;
    ShowHint();
}

void QuestTargetEquipItems::SubscribeCharacters(bool subscribe) {
    // Old handlers are removed first, so calling this with true twice does not leave a character
    // hooked twice. Removal goes by the list of those actually hooked, not by the profile's
    // present characters, and the records in that list must still exist at that moment.
    for (CharacterData* character : _watched) character->Equipment().OnEquipmentChange.Remove(this, &QuestTargetEquipItems::OnEquipmentChange);
    _watched.clear();
    if (!subscribe || !playerData) return;
    for (CharacterData* character : playerData->Characters()) {
        if (!character) continue;
        character->Equipment().OnEquipmentChange.Add(this, &QuestTargetEquipItems::OnEquipmentChange);
        _watched.push_back(character);
    }
}

void QuestTargetEquipItems::OnActivateNow() {
    // Injection comes first because both subscriptions need playerData.
    Inject();
    // Heard from the first activation on (arrivals count only while the target is on).
    if (playerData && !_inventorySubscribed) {
        playerData->Inventory().OnItemAdded.Add(this, &QuestTargetEquipItems::OnItemAdded);
        _inventorySubscribed = true;
    }
    SubscribeCharacters(true);
    QuestTargetBase::OnActivateNow();
}

void QuestTargetEquipItems::OnDeactivateNow() {
    ClearAllHintPointers();
    // Only the characters are unhooked. The inventory handler stays until OnDestroyed, and
    // OnItemAdded ignores arrivals while the target is inactive.
    SubscribeCharacters(false);
    QuestTargetBase::OnDeactivateNow();
}

void QuestTargetEquipItems::OnDestroyed() {
    // The records outlive a scene reload only through the profile; the handlers go with us.
    SubscribeCharacters(false);
    if (playerData && _inventorySubscribed) playerData->Inventory().OnItemAdded.Remove(this, &QuestTargetEquipItems::OnItemAdded);
    _inventorySubscribed = false;
    QuestTargetBase::OnDestroyed();
}

void QuestTargetEquipItems::ReadData(QuestDataReader& r) {
    eqItems = r.ItemIds("eqItems", true);
    r.Read("equipOnUsers", equipOnUsers);
    _characterId = r.CharacterId("characterId");
    r.Read("checkTypeOnly", checkTypeOnly);
    r.Read("checkItemTypeOnly", checkItemTypeOnly);
    r.Read("showHint", _showHint);
    r.Read("hintForAllCharacters", _hintForAllCharacters);
    r.Read("hideHintAfterTapOnFirst", _hideHintAfterTapOnFirst);
    r.Read("isOnGround", _isOnGround);
    r.Read("showHintDim", _showHintDim);
    r.Read("dontHighlightInBuilding", dontHighlightInBuilding);
}

// --- feeding ----------------------------------------------------------------------------------

void QuestTargetFeedCharacter::CollectCharacters() {
    // Builds three lists with a shared index: the character, the energy at this moment, and the
    // tick. The order follows the profile, not the listed ids, and ids the profile lacks are left
    // out. Running it again takes new energy marks and clears the ticks.
    characters.clear();
    initCharsEnergyValues.clear();
    if (playerData) {
        for (CharacterData* character : playerData->Characters()) {
            if (character && std::find(_characterId.begin(), _characterId.end(), character->Id()) != _characterId.end()) {
                characters.push_back(character);
                initCharsEnergyValues.push_back(character->Energy().Value());
            }
        }
    }
    _taskCountsCompleted.assign(characters.size(), 0);
    _collected = true;
}

std::vector<std::string> QuestTargetFeedCharacter::TaskNames() {
    // The panel may ask for names before activation, so the characters are gathered here if need
    // be. Activation gathers them again and thereby replaces these early marks.
    if (!_collected) {
        Inject();
        CollectCharacters();
    }
    std::vector<std::string> names;
    const std::string format = Localized("text-id-character-fed-quest-format");
    for (const CharacterData* character : characters) {
        const CharacterProfile* profile = gameData ? gameData->GetCharacter(character->Id()) : nullptr;
        names.push_back(engine::Format(format, profile ? profile->Name() : character->Id()));
    }
    return names;
}

std::vector<int> QuestTargetFeedCharacter::TaskCountsCurrent() { return _taskCountsCompleted; }

std::vector<int> QuestTargetFeedCharacter::TaskCountsTotal() { return std::vector<int>(_taskCountsCompleted.size(), 1); }

int QuestTargetFeedCharacter::TargetValue() const {
    // Before gathering, the listed ids are the best estimate; afterwards only characters really
    // found count. With three ids listed and two in the profile, the value goes from 3 to 2.
    return _collected ? static_cast<int>(characters.size()) : static_cast<int>(_characterId.size());
}

void QuestTargetFeedCharacter::Scan() {
    // The energy each character had when the quest began is the mark: recorded at activation,
    // not when the quest panel first shows the lines.
    for (size_t i = 0; i < characters.size(); ++i) {
        // The energy must be above the mark, not equal to it: from a mark of 40, 40 gives 0 and 41
        // gives 1. The tick is worked out anew at each scan, so it is lost if the energy sinks
        // back to the mark.
        _taskCountsCompleted[i] = characters[i]->Energy().Value() > initCharsEnergyValues[i] ? 1 : 0;
    }
    SetCurrent(CountDone(_taskCountsCompleted));
}

bool QuestTargetFeedCharacter::IsCompleted(const IPlayerData& data) {
    (void)data;
    // Without marks there is nothing to compare with. The check for an empty list at the end is
    // needed too, as otherwise 0 fed of 0 found would pass as complete.
    if (!_collected) return false;
    Scan();
    if (_completeAfterAnyFeeding) return Current() > 0;
    // A listed character the profile lacks cannot eat; the others are enough.
    return !characters.empty() && Current() >= TargetValue();
}

void QuestTargetFeedCharacter::ShowHint() {
    if (!_showHint || !_questHints || (playerData && IsCompleted(*playerData))) return;
    for (const std::string& id : _characterId) {
        _questHints->ShowFeedHint(id, _showHintDim, [this] {
            // The callback starts a check every half second for the feeding popup. Cancelling
            // first keeps a single repeating call, even if the callback runs for several
            // characters.
            CancelCalls("ScanOpenedFeedingItemsPopup");
            CallRepeating("ScanOpenedFeedingItemsPopup", 0.5, 0.5, [this] { ScanOpenedFeedingItemsPopup(); });
        });
    }
}

void QuestTargetFeedCharacter::ScanOpenedFeedingItemsPopup() {
    // The checks go on until the hint on the first food item reports that it was shown, then they
    // stop themselves.
    if (_questHints && _questHints->ShowFeedingFirstItemHint(_showHintDim, nullptr)) CancelCalls("ScanOpenedFeedingItemsPopup");
}

void QuestTargetFeedCharacter::OnActivateNow() {
    Inject();
    CollectCharacters();
    // The base activation is skipped when none of the listed characters is in the profile.
    if (!characters.empty()) QuestTargetBase::OnActivateNow();
}

void QuestTargetFeedCharacter::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    // Stops the popup checks, which would otherwise outlast the target if the popup had never
    // opened.
    CancelCalls("ScanOpenedFeedingItemsPopup");
}

void QuestTargetFeedCharacter::ReadData(QuestDataReader& r) {
    _characterId = r.CharacterIds("characterIds");
    r.Read("showHint", _showHint);
    r.Read("showHintDim", _showHintDim);
    r.Read("completeAfterAnyFeeding", _completeAfterAnyFeeding);
}

// --- subtargets -------------------------------------------------------------------------------

std::vector<std::string> QuestTargetSubtargetsList::TaskNames() {
    std::vector<std::string> names;
    for (const auto& ref : subtargets) {
        // References that no longer resolve are skipped here and in both count methods, so the
        // three lists keep the same length and order.
        if (QuestSubtargetBase* s = ref.Get()) names.push_back(Localized(s->GetTitleTextId()));
    }
    return names;
}

std::vector<int> QuestTargetSubtargetsList::TaskCountsCurrent() {
    std::vector<int> counts;
    for (const auto& ref : subtargets) {
        if (QuestSubtargetBase* s = ref.Get()) counts.push_back(s->GetCurrentValue());
    }
    return counts;
}

std::vector<int> QuestTargetSubtargetsList::TaskCountsTotal() {
    std::vector<int> totals;
    for (const auto& ref : subtargets) {
        if (QuestSubtargetBase* s = ref.Get()) totals.push_back(s->Total());
    }
    return totals;
}

bool QuestTargetSubtargetsList::IsCompleted(const IPlayerData& data) {
    (void)data;
    // Progress from the previous test is kept until the loop ends, so that a subtarget finished
    // since then can be noticed.
    const int prev = Current();
    int done = 0;
    for (const auto& ref : subtargets) {
        QuestSubtargetBase* subtarget = ref.Get();
        if (!subtarget) continue;
        // An unfinished subtarget brings a hint only if more subtargets before it are done than
        // were done in all at the last test. With a previous value of 1 and the first two now
        // done, the third is reached with 2 done, and 1 < 2 calls ShowHint.
        if (subtarget->GetCurrentValue() >= subtarget->Total()) {
            ++done;
        } else if (prev < done && _showHint) {
            // Clearing _showHint also ends the automatic hints for the rest of this loop and for
            // later tests.
            if (_showHintOnce) {
                // The old pointers go first, so the one hint left is the new one.
                _showHint = false;
                ClearAllHintPointers();
            }
            ShowHint();
        }
    }
    SetCurrent(done);
    return done >= TargetValue();
}

void QuestTargetSubtargetsList::ShowHint() {
    for (const auto& ref : subtargets) {
        QuestSubtargetBase* subtarget = ref.Get();
        if (!subtarget) continue;
        // Either all subtargets give their hints, finished ones included, or just the first
        // unfinished one in list order does.
        if (_showAllHints) {
            subtarget->ShowHint();
        } else if (subtarget->GetCurrentValue() < subtarget->Total()) {
            subtarget->ShowHint();
            return;
        }
    }
}

void QuestTargetSubtargetsList::OnActivateNow() {
    QuestTargetBase::OnActivateNow();
    // The subtargets have no activation of their own in this flow: they are switched on and off
    // together with the list, after the base has changed state.
    for (const auto& ref : subtargets) {
        if (QuestSubtargetBase* s = ref.Get()) s->ActivateNow();
    }
}

void QuestTargetSubtargetsList::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    for (const auto& ref : subtargets) {
        if (QuestSubtargetBase* s = ref.Get()) s->DeactivateNow();
    }
}

void QuestTargetSubtargetsList::ReadData(QuestDataReader& r) {
    for (QuestSubtargetBase* s : r.Subtargets("subtargets", gameObject())) subtargets.emplace_back(s);
    r.Read("showHint", _showHint);
    r.Read("showHintOnce", _showHintOnce);
    r.Read("showAllHints", _showAllHints);
}

} // namespace game
