/*
 * Measures how far the player has come on each kind of quest step and raises the hints that lead
 * there. A step's ReadData takes its fields from the quest table, GetCurrentValue turns live game
 * state into a number to be held against _total, and ShowHint hands arguments to the attached hint
 * behaviour or asks the quest hints service directly. Services are looked up on demand, in a first
 * query or in ActivateNow, so a query made without them answers 0. Queries are not purely reads:
 * some store a starting count in the player's parameters, latch completion, clear pointers or
 * raise a hint again when progress moves. Steps that listen for the adventure map opening
 * subscribe in ActivateNow and unsubscribe in DeactivateNow.
 */
#include "story/quests/QuestSubtargets.h"

#include <algorithm>

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "data/hints/IHintSystem.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/records/AdventureMapData.h"
#include "data/records/CharacterData.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/text/Format.h"
#include "map/IMapSelectables.h"
#include "story/quests/IQuestHintTargets.h"
#include "story/quests/IQuestHints.h"
#include "story/quests/QuestDataReader.h"
#include "story/quests/QuestHintBehaviours.h"
#include "story/quests/QuestTargetBase.h"

namespace game {

namespace {


// Full hit points, with room for the rounding of a healing that ends a hair below.

std::vector<EquipmentType> ReadTypes(QuestDataReader& r, std::string_view key) {
    // A name that does not parse is reported against its key and dropped while the others are
    // kept, in table order. Three names with one misspelt give two types, so callers must cope
    // with a short or empty list.
    std::vector<EquipmentType> types;
    for (const std::string& name : r.Strings(key)) {
        EquipmentType type = EquipmentType::Nothing;
        if (engine::ParseEnum(name, type)) {
            types.push_back(type);
        } else {
            r.node().Error(key, "'" + name + "' is not an equipment type");
        }
    }
    return types;
}

} // namespace

// --- base -------------------------------------------------------------------------------------

void QuestSubtargetBase::Inject() {
    // Lookups may leave a pointer null, which is why the methods below test the service they need,
    // call this again if it is missing, and test once more before use.
    const engine::Container& services = GameContextRoot::Services();
    _hintSystem = services.TryResolve<IHintSystem>();
    _questHints = services.TryResolve<IQuestHints>();
    _gameController = services.TryResolve<IGameController>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _playerData = services.TryResolve<IPlayerData>();
    _gameData = services.TryResolve<IGameData>();
}

void QuestSubtargetBase::ShowHint() {
    if (QuestHintBehaviourBase* behaviour = questHintBehaviour.Get()) behaviour->Show();
}

void QuestSubtargetBase::DeactivateNow() {
    if (QuestHintBehaviourBase* behaviour = questHintBehaviour.Get()) behaviour->Clear();
}

// The qualified call runs the base ShowHint even for a subclass with its own version, so arguments
// such a version would pass to Setup are not refreshed here.
void QuestSubtargetBase::HintIfUndone() {
    if (GetCurrentValue() < _total) QuestSubtargetBase::ShowHint();
}

void QuestSubtargetBase::ClearAllHintPointers() {
    if (_hintSystem) _hintSystem->ClearAllHintPointers();
}

// Without a controller or a map object the map counts as closed. An existing map object is not
// enough either: it has to be active in the hierarchy.
bool QuestSubtargetBase::AdventureMapIsOpen() const {
    const engine::GameObject* map = _gameController ? _gameController->AdventureMapController() : nullptr;
    return map && map->activeInHierarchy();
}

// Searches the scene on each call and keeps nothing, so the result follows whichever player object
// exists now. The interface is not itself a Component, hence the cast; the first object that
// passes it wins, and null means no van was found.
engine::Transform* QuestSubtargetBase::Van() const {
    for (IAdventureMapPlayer* player : gameObject().scene().FindAll<IAdventureMapPlayer>(true)) {
        if (auto* component = dynamic_cast<engine::Component*>(player)) return &component->transform();
    }
    return nullptr;
}

// Builds a parameter name from the current episode and quest numbers, so a counter can be kept
// apart for each quest. Without player data both numbers are 0.
std::string QuestSubtargetBase::QuestKey(const std::string& format) const {
    const auto [episode, quest] = _playerData ? _playerData->EpisodeQuest().Value() : IPlayerData::EpisodeQuestPair{0, 0};
    return engine::Format(format, episode, quest);
}

void QuestSubtargetBase::ReadCommon(QuestDataReader& r) {
    r.Read("titleTextId", _titleTextId);
    r.Read("total", _total);
    questHintBehaviour = r.HintBehaviour("questHintBehaviour", gameObject());
}

// --- parameters -------------------------------------------------------------------------------

int QuestSubtargetCommonParameterValue::GetCurrentValue() {
    if (!_playerLogic) Inject();
    return _playerLogic ? _playerLogic->GetParameterValueInt(_parameterName) : 0;
}

void QuestSubtargetCommonParameterValue::ReadData(QuestDataReader& r) { _parameterName = r.node().RequiredString("parameterName"); }

// Exact match, not a threshold: with _parameterValue 3, a parameter of 3 gives 1, while 2 and 4
// both give 0.
int QuestSubtargetCommonParameterValueAsOneTarget::GetCurrentValue() {
    if (!_playerLogic) Inject();
    return _playerLogic && _playerLogic->GetParameterValueInt(_parameterName) == _parameterValue ? 1 : 0;
}

void QuestSubtargetCommonParameterValueAsOneTarget::ReadData(QuestDataReader& r) {
    _parameterName = r.node().RequiredString("parameterName");
    r.Read("parameterValue", _parameterValue);
}

// --- battles and enemies since the quest began ------------------------------------------------

int QuestSubtargetDoBattles::GetCurrentValue() {
    // Both services are needed before a starting count is taken; leaving early keeps the start at
    // -1, so a later call can still set it from real data.
    if (!_playerData || !_playerLogic) Inject();
    if (!_playerData || !_playerLogic) return 0;
    const int battles = static_cast<int>(_playerData->AdventureMapsData().DoBattlesPoi().size());
    // -1 means the start is not known in this object yet. With 7 battle points on the first query,
    // "7" is stored and the result is 0; at 9 points the result is 2. A fresh object for the same
    // quest finds the stored "7" and carries on from it instead of starting again from 9.
    if (startDoBattlesPOICounts == -1) {
        const std::string key = QuestKey(kStartCounterFormat);
        if (_playerLogic->GetParameterValue(key).empty()) {
            startDoBattlesPOICounts = battles;
            _playerLogic->SetParameter(key, std::to_string(battles), true);
        } else {
            startDoBattlesPOICounts = _playerLogic->GetParameterValueInt(key);
        }
    }
    const int current = battles - startDoBattlesPOICounts;
    // Queries may come repeatedly, so the hint is raised again only when a positive count differs
    // from the last one noted. prevValue is set before ShowHint, so a query made from inside the
    // hint would not raise it a second time.
    if (current > 0 && current != prevValue) {
        prevValue = current;
        ShowHint();
    }
    return current;
}

// Same scheme as the battle count, but over visited enemy points: the first query fixes the start
// in the player's parameters and later ones return the difference. The two classes each use their
// own kStartCounterFormat for the key.
int QuestSubtargetWinEnemies::GetCurrentValue() {
    if (!_playerData || !_playerLogic) Inject();
    if (!_playerData || !_playerLogic) return 0;
    const int visited = static_cast<int>(_playerData->AdventureMapsData().VisitedEnemyPoi().size());
    if (startVisitedEnemyPOICounts == -1) {
        const std::string key = QuestKey(kStartCounterFormat);
        // An empty string is the sign that nothing was stored. Testing the integer instead would
        // confuse a missing start with a genuine start of 0.
        if (_playerLogic->GetParameterValue(key).empty()) {
            startVisitedEnemyPOICounts = visited;
            _playerLogic->SetParameter(key, std::to_string(visited), true);
        } else {
            startVisitedEnemyPOICounts = _playerLogic->GetParameterValueInt(key);
        }
    }
    const int current = visited - startVisitedEnemyPOICounts;
    if (current > 0 && current != prevValue) {
        prevValue = current;
        ShowHint();
    }
    return current;
}

// --- equipment --------------------------------------------------------------------------------

int QuestSubtargetEquipCharacter::GetCurrentValue() {
    if (!_playerLogic || !_gameData) Inject();
    const CharacterData* character = _playerLogic ? _playerLogic->GetCharacter(characterId) : nullptr;
    if (!character || !_gameData) return 0;
    const CharacterEquipment& equipment = character->Equipment();
    // A single named item takes precedence over the list. Its profile gives the slot to look in,
    // and the worn item must have that very profile, so a different item in the same slot gives 0.
    // An id that is not equipment also gives 0.
    if (!equipItem.empty()) {
        const auto* profile = dynamic_cast<const EquipmentItemProfile*>(_gameData->GetItemProfile(equipItem));
        const ItemPtr worn = profile ? equipment.GetEquipment(profile->EquipmentType()) : nullptr;
        return worn && worn->ItemProfile() == profile ? 1 : 0;
    }
    for (const std::string& id : orItemFromList) {
        const auto* profile = dynamic_cast<const EquipmentItemProfile*>(_gameData->GetItemProfile(id));
        const ItemPtr worn = profile ? equipment.GetEquipment(profile->EquipmentType()) : nullptr;
        if (worn) return dynamic_cast<const EquipmentItemProfile*>(worn->ItemProfile()) ? 1 : 0;
    }
    return 0;
}

// Only one item is pointed at: equipItem if set, otherwise the first of the list, or an empty id
// when neither is given.
void QuestSubtargetEquipCharacter::ShowHint() {
    const std::string hinted = !equipItem.empty() ? equipItem : (orItemFromList.empty() ? std::string() : orItemFromList.front());
    if (QuestHintBehaviourBase* behaviour = questHintBehaviour.Get()) {
        // std::any keeps the exact type stored, so both values go in as std::string; a change of
        // type here has to be matched where the behaviour unpacks its arguments.
        behaviour->Setup({characterId, hinted});
        behaviour->Show();
    }
}

void QuestSubtargetEquipCharacter::ReadData(QuestDataReader& r) {
    characterId = r.CharacterId("characterId");
    equipItem = r.ItemId("equipItem", true);
    orItemFromList = r.ItemIds("orItemFromList", true);
}

// Any one of the listed types is enough, and the result is 0 or 1 however many of them are worn.
// An empty type list gives 0.
int QuestSubtargetEquipCharacterByType::GetCurrentValue() {
    if (!_playerLogic) Inject();
    const CharacterData* character = _playerLogic ? _playerLogic->GetCharacter(characterId) : nullptr;
    if (!character) return 0;
    return std::any_of(eqTypes.begin(), eqTypes.end(), [&](EquipmentType t) { return character->Equipment().HasEquipment(t, true); })
               ? 1
               : 0;
}

// Turns each type into the id of one profile that the game data offers for it, since the behaviour
// works with item ids and not types. Types without a profile are left out.
void QuestSubtargetEquipCharacterByType::ShowHint() {
    QuestHintBehaviourBase* behaviour = questHintBehaviour.Get();
    if (!behaviour) return;
    if (!_gameData) Inject();
    std::vector<std::string> profiles;
    for (EquipmentType type : eqTypes) {
        const EquipmentItemProfile* first = _gameData ? _gameData->GetItemEquipmentProfile(type) : nullptr;
        if (first) profiles.push_back(first->Id());
    }
    // Here the second argument is a list of ids, unlike the single id passed by the step for a
    // named item, and the third tells the behaviour how many must be worn.
    behaviour->Setup({characterId, profiles, _total});
    behaviour->Show();
}

void QuestSubtargetEquipCharacterByType::ReadData(QuestDataReader& r) {
    characterId = r.CharacterId("characterId");
    eqTypes = ReadTypes(r, "eqTypes");
}

// --- feeding and healing ----------------------------------------------------------------------

int QuestSubtargetFeedAnyFromCharacters::GetCurrentValue() {
    if (!_playerLogic) Inject();
    if (!_playerLogic) return 0;
    // The first query records everyone's energy as the level to beat, held in this object only.
    // With starts of 40 and 60, a later 40 and 65 gives 1, as one character above the start is
    // enough; staying level does not count.
    if (!initCharsEnergyValues) {
        initCharsEnergyValues.emplace();
        for (const std::string& id : characterId) {
            const CharacterData* character = _playerLogic->GetCharacter(id);
            // A missing character still gets an entry of 0, which keeps this list in step with
            // characterId; the loop below relies on equal indexes.
            initCharsEnergyValues->push_back(character ? character->Energy().Value() : 0.f);
        }
    }
    for (size_t i = 0; i < characterId.size(); ++i) {
        const CharacterData* character = _playerLogic->GetCharacter(characterId[i]);
        if (character && character->Energy().Value() > (*initCharsEnergyValues)[i]) return 1;
    }
    return 0;
}

// The list overload of Setup belongs to the feeding behaviour alone, hence the cast. A behaviour
// of another kind is still shown, just without the list.
void QuestSubtargetFeedAnyFromCharacters::ShowHint() {
    QuestHintBehaviourBase* behaviour = questHintBehaviour.Get();
    if (auto* feed = dynamic_cast<QuestHintFeedCharacters*>(behaviour)) feed->Setup(characterId);
    if (behaviour) behaviour->Show();
}

void QuestSubtargetFeedAnyFromCharacters::ReadData(QuestDataReader& r) { characterId = r.CharacterIds("characterIds"); }

int QuestSubtargetHealingCharacter::GetCurrentValue() {
    if (!_playerLogic) Inject();
    const CharacterData* character = _playerLogic ? _playerLogic->GetCharacter(characterId) : nullptr;
    return character && character->Hp().Value() >= kQuestFullHp ? 1 : 0;
}

// Both hints start together. The second can be shown this early because it waits by itself for the
// medical tent before it raises anything.
void QuestSubtargetHealingCharacter::ShowHint() {
    QuestHintBehaviourBase* behaviour = questHintBehaviour.Get();
    if (auto* heal = dynamic_cast<QuestHintHealCharacter*>(behaviour)) heal->Setup(characterId);
    if (behaviour) behaviour->Show();
    if (QuestHintUsingSpeedup* second = secondHint.Get()) second->Show();
}

void QuestSubtargetHealingCharacter::ReadData(QuestDataReader& r) {
    characterId = r.CharacterId("characterId");
    QuestHintBehaviourBase* second = r.HintBehaviour("secondHint", gameObject());
    // A wrong kind is reported and secondHint stays unset, so ShowHint simply skips it. The check
    // also makes the static_cast in the other branch valid.
    if (second && !dynamic_cast<QuestHintUsingSpeedup*>(second)) {
        r.node().Error("secondHint", "must be a QuestHintUsingSpeedup");
    } else if (second) {
        secondHint = engine::Ref<QuestHintUsingSpeedup>(static_cast<QuestHintUsingSpeedup*>(second));
    }
}

// --- the van on the adventure map -------------------------------------------------------------

namespace {

// The limit is inclusive: with a distance of 2, exactly 2 is near. A null on either side is never
// near, so callers can pass a missing van or point straight in.
bool Near(const engine::Transform* a, const engine::Transform* b, float distance) {
    return a && b && engine::Vector3::Distance(a->position(), b->position()) <= distance;
}

} // namespace

// Stays 0 until ShowHint has picked a tile. Once the van comes within distance, flagCompleted
// keeps the answer at 1 after it drives on, while the tile is still referenced, and the pointers
// are cleared just once.
int QuestSubtargetMoveTheVanToHintableTaggedMapTile::GetCurrentValue() {
    if (!mapTileHinted) return 0;
    if (flagCompleted) return 1;
    if (!Near(Van(), mapTileHinted.Get(), distance)) return 0;
    flagCompleted = true;
    ClearAllHintPointers();
    return 1;
}

// With the map closed there is no tile to mark, so the map button is raised instead; the opening
// event then brings control back here to choose the tile. Asking for the value first keeps a
// finished step from raising its hint again.
void QuestSubtargetMoveTheVanToHintableTaggedMapTile::ShowHint() {
    if (GetCurrentValue() >= _total || !_questHints) return;
    if (!AdventureMapIsOpen()) {
        _questHints->ShowMapButtonHint(true, false);
        return;
    }
    mapTileHinted = engine::Ref<engine::Transform>(_questHints->ShowTaggedMapTile(tagMapTile));
}

void QuestSubtargetMoveTheVanToHintableTaggedMapTile::OnAdventureMapOpened(bool opened) {
    if (opened) {
        // The hint waits for a delay of 0.5 after the opening event instead of running inside it.
        // ShowHint then checks progress and map state afresh, so a map closed in the meantime
        // leads to the button hint.
        CallLater("ShowHint", 0.5, [this] { ShowHint(); });
    } else {
        ClearAllHintPointers();
    }
}

// Calling twice with the same value does nothing, which keeps one Add for each Remove. Without a
// controller the flag is left alone, so a later call can still subscribe.
void QuestSubtargetMoveTheVanToHintableTaggedMapTile::Subscribe(bool subscribe) {
    if (!_gameController || subscribe == _subscribed) return;
    if (subscribe) {
        _gameController->OnAdventureMapOpened().Add(this, &QuestSubtargetMoveTheVanToHintableTaggedMapTile::OnAdventureMapOpened);
    } else {
        _gameController->OnAdventureMapOpened().Remove(this, &QuestSubtargetMoveTheVanToHintableTaggedMapTile::OnAdventureMapOpened);
    }
    _subscribed = subscribe;
}

// Inject has to come first: Subscribe does nothing without _gameController.
void QuestSubtargetMoveTheVanToHintableTaggedMapTile::ActivateNow() {
    Inject();
    Subscribe(true);
}

void QuestSubtargetMoveTheVanToHintableTaggedMapTile::DeactivateNow() {
    QuestSubtargetBase::DeactivateNow();
    Subscribe(false);
}

void QuestSubtargetMoveTheVanToHintableTaggedMapTile::ReadData(QuestDataReader& r) {
    tagMapTile = r.node().RequiredString("tagMapTile");
    r.Read("distance", distance);
}

int QuestSubtargetMoveTheVanToOffsetPoint::GetCurrentValue() {
    if (!mapTileHinted) return 0;
    if (flagCompleted) return 1;
    if (!Near(Van(), mapTileHinted.Get(), distance)) return 0;
    flagCompleted = true;
    ClearAllHintPointers();
    return 1;
}

void QuestSubtargetMoveTheVanToOffsetPoint::ShowHint() {
    if (GetCurrentValue() >= _total || !_questHints) return;
    const engine::Transform* van = Van();
    if (!van) return;
    // The goal is relative to where the van stands when the hint is shown, not to a fixed place. A
    // van at x 10 with an offset of 5 is sent to the tile nearest x 15, and that tile, not the
    // exact point, is what the distance is measured from.
    mapTileHinted = engine::Ref<engine::Transform>(_questHints->ShowMapTileNearestWithPoint(van->position() + offset));
}

void QuestSubtargetMoveTheVanToOffsetPoint::ReadData(QuestDataReader& r) {
    r.Read("offset", offset);
    r.Read("distance", distance);
}

int QuestSubtargetMoveToNearestPOI::GetCurrentValue() {
    // The point is matched by id; no distances are compared to choose it. The search repeats on
    // each query until it succeeds, so a point that joins the scene later is still found, and the
    // transform is then kept to avoid further scans.
    if (!poiTr) {
        for (IQuestMapEnemyPoint* point : gameObject().scene().FindAll<IQuestMapEnemyPoint>()) {
            auto* component = dynamic_cast<engine::Component*>(point);
            if (component && point->QuestPointId() == poiId) {
                poiTr = engine::Ref<engine::Transform>(&component->transform());
                break;
            }
        }
    }
    return Near(Van(), poiTr.Get(), distance) ? 1 : 0;
}

void QuestSubtargetMoveToNearestPOI::ReadData(QuestDataReader& r) {
    poiId = r.node().RequiredString("poiId");
    r.Read("distance", distance);
}

// --- the adventure map ------------------------------------------------------------------------

int QuestSubtargetOpenAdvMap::GetCurrentValue() {
    if (!_gameController) Inject();
    // Opening is noticed only by a query made while the map is open. After that _seen holds the
    // result at 1 when the map closes.
    if (AdventureMapIsOpen()) _seen = true;
    return _seen ? 1 : 0;
}

void QuestSubtargetOpenAdvMap::ShowHint() {
    // The order of the test matters: GetCurrentValue may fill the services, and _questHints is
    // looked at only afterwards.
    if (GetCurrentValue() < _total && _questHints) _questHints->ShowMapButtonHint(true, false);
}

// The map button was raised through the hints service, not through a behaviour, so it is lowered
// the same way.
void QuestSubtargetOpenAdvMap::DeactivateNow() {
    if (_questHints) _questHints->ShowMapButtonHint(false, false);
}

// Counts how many listed ids are among the visited points: a list of A, B, C against visited B, C,
// D gives 2. Visits made before the step began count too, as no start is recorded.
int QuestSubtargetVisitMapPOIs::GetCurrentValue() {
    if (!_playerData) Inject();
    if (!_playerData) return 0;
    const std::vector<std::string>& visited = _playerData->AdventureMapsData().VisitedPoi();
    const int current = static_cast<int>(std::count_if(poiId.begin(), poiId.end(), [&](const std::string& id) {
        return std::find(visited.begin(), visited.end(), id) != visited.end();
    }));
    if (current > 0 && current != prevValue) {
        prevValue = current;
        ShowHint();
    }
    return current;
}

// Two stages: the map button until the map is open, then the points themselves. Only a
// QuestHintAdvMapShowPOI can show them, so another kind of behaviour does nothing at this stage.
void QuestSubtargetVisitMapPOIs::ShowHint() {
    if (!openedMapFlag) {
        if (_questHints) _questHints->ShowMapButtonHint(true, false);
        return;
    }
    auto* poiHint = dynamic_cast<QuestHintAdvMapShowPOI*>(questHintBehaviour.Get());
    if (!poiHint) return;
    for (const std::string& id : poiId) {
        // One behaviour serves the whole list, so the id must be set before each Show.
        poiHint->SetCurrentPOI(id);
        poiHint->Show();
    }
}

// Closing the map drops the pointers and goes back to the button hint; opening it waits for a
// delay of 1.0 before pointing at anything.
void QuestSubtargetVisitMapPOIs::OnAdventureMapOpened(bool opened) {
    openedMapFlag = opened;
    if (opened) {
        CallLater("ShowHint", 1.0, [this] { ShowHint(); });
    } else {
        ClearAllHintPointers();
        if (_questHints) _questHints->ShowMapButtonHint(true, false);
    }
}

void QuestSubtargetVisitMapPOIs::Subscribe(bool subscribe) {
    if (!_gameController || subscribe == _subscribed) return;
    if (subscribe) {
        _gameController->OnAdventureMapOpened().Add(this, &QuestSubtargetVisitMapPOIs::OnAdventureMapOpened);
    } else {
        _gameController->OnAdventureMapOpened().Remove(this, &QuestSubtargetVisitMapPOIs::OnAdventureMapOpened);
    }
    _subscribed = subscribe;
}

void QuestSubtargetVisitMapPOIs::ActivateNow() {
    Inject();
    // The event reports only later changes, so a map that is already open has to be read here,
    // after Inject has supplied the controller.
    openedMapFlag = AdventureMapIsOpen();
    Subscribe(true);
}

void QuestSubtargetVisitMapPOIs::DeactivateNow() {
    QuestSubtargetBase::DeactivateNow();
    Subscribe(false);
}

void QuestSubtargetVisitMapPOIs::ReadData(QuestDataReader& r) { poiId = r.Strings("poiIds"); }

// --- stock ------------------------------------------------------------------------------------

int QuestSubtargetTakedItem::GetCurrentValue() {
    if (!_playerData) Inject();
    return _playerData ? _playerData->Inventory().GetItemAmount(itemProfile) : 0;
}

// A title from the quest table wins. Otherwise the item's name is looked up once and kept in
// _titleTextId; if no profile is found the title stays empty and the next call tries again.
std::string QuestSubtargetTakedItem::GetTitleTextId() {
    if (_titleTextId.empty()) {
        if (!_gameData) Inject();
        const ItemProfile* profile = _gameData ? _gameData->GetItemProfile(itemProfile) : nullptr;
        if (profile) _titleTextId = profile->Name();
    }
    return _titleTextId;
}

void QuestSubtargetTakedItem::ReadData(QuestDataReader& r) { itemProfile = r.ItemId("itemId"); }

// Adds up amounts, not stacks: stacks of 3 and 1 of listed types give 4. Empty entries and items
// that are not equipment are passed over.
int QuestSubtargetTakedItemType::GetCurrentValue() {
    if (!_playerData) Inject();
    if (!_playerData) return 0;
    auto listed = [this](EquipmentType t) { return std::find(eqTypes.begin(), eqTypes.end(), t) != eqTypes.end(); };
    int sum = 0;
    for (const ItemPtr& item : _playerData->Inventory().Items()) {
        const auto* profile = item ? dynamic_cast<const EquipmentItemProfile*>(item->ItemProfile()) : nullptr;
        if (profile && listed(profile->EquipmentType())) sum += item->Amount();
    }
    if (includeEquipped) {
        // Each character adds at most 1, however many listed types are worn, so 4 in stock plus
        // one character wearing two of them gives 5.
        for (const CharacterData* character : _playerData->Characters()) {
            if (character && std::any_of(eqTypes.begin(), eqTypes.end(),
                                         [&](EquipmentType t) { return character->Equipment().HasEquipment(t, true); })) {
                ++sum;
            }
        }
    }
    return sum;
}

void QuestSubtargetTakedItemType::ReadData(QuestDataReader& r) {
    eqTypes = ReadTypes(r, "eqTypes");
    r.Read("includeEquipped", includeEquipped);
}

int QuestSubtargetVanLevel::GetCurrentValue() {
    if (!_playerData) Inject();
    // A van upgraded past the level still counts.
    return _playerData && _playerData->VanData().Level() >= _vanLevel ? 1 : 0;
}

void QuestSubtargetVanLevel::ReadData(QuestDataReader& r) { r.Read("vanLevel", _vanLevel); }

} // namespace game
