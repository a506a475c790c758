/*
 * Holds the player's player-versus-player state and converts it to and from the save records. A
 * scan spends one of the stored scans, waits for a made-up opponent and puts it at the front of
 * the active list; spent scans come back with time through UpdateCanScanOpponents. A finished
 * battle moves the rating and the enemy battle power, and each change of battle state asks for a
 * save at once. Scans run as coroutines, so the profile is held through a Ref and looked up again
 * after each wait.
 */
#include "data/saves/PvPData.h"

#include <algorithm>
#include <cmath>

#include "core/DateTimeHelper.h"
#include "core/MessageBase.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/records/GDM_PvP.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"
#include "engine/rx/MessageBroker.h"

namespace game {

namespace {

// Item records need the item table; the profile hands the design data as the context.
SerializerParams ItemContext(const SerializerParams& prms) {
    // Works on a copy, so the caller's context stays as it was. An item table that is already set
    // is kept; the design data only fills the gap.
    SerializerParams context = prms;
    if (!context.itemProfiles) context.itemProfiles = context.gameData;
    return context;
}

ServerPlayerItem ItemRecord(const IItem& item) {
    const auto* saved = dynamic_cast<const Item*>(&item);
    // An item that is not an Item has no record of its own and is written as an empty one, which
    // keeps its place in the list.
    return saved ? saved->Serialize() : ServerPlayerItem{};
}

// The item of its saved class; a class this build cannot make comes back as a plain item so the
// entry is not lost.
ItemPtr ReadItem(const ServerPlayerItem& record, const SerializerParams& context) {
    ItemPtr item = ItemInventory::CreateItem(record, context.itemProfiles);
    if (!item) item = std::make_shared<Item>();
    // Creating the item only picks its class; its saved values are read in this second step, for
    // the plain fallback item as well.
    if (auto* target = dynamic_cast<Item*>(item.get())) target->Deserialize(record, context);
    return item;
}

std::vector<ServerPlayerItem> PvPItemRecords(const std::vector<ItemPtr>& items) {
    std::vector<ServerPlayerItem> records;
    for (const ItemPtr& item : items) {
        // Empty pointers are left out, so the record list can be shorter than the item list and
        // positions need not match.
        if (item) records.push_back(ItemRecord(*item));
    }
    return records;
}

std::vector<ItemPtr> ReadItems(const std::vector<ServerPlayerItem>& records, const SerializerParams& context) {
    std::vector<ItemPtr> items;
    for (const ServerPlayerItem& record : records) items.push_back(ReadItem(record, context));
    return items;
}

const GDM_PvP* Settings(const IGameData& gameData) {
    const GDM_PvP* settings = gameData.GetModule<GDM_PvP>();
    if (!settings) engine::Log::Error("The design data has no player-versus-player settings");
    return settings;
}

} // namespace

// --- loot ----------------------------------------------------------------------------------------

void PvPStealItemsByChar::Setup(std::string charId, std::vector<ItemPtr> items) {
    _charId = std::move(charId);
    _items = std::move(items);
}

ServerPlayerPvPItemsByChar PvPStealItemsByChar::Serialize() const { return {_charId, PvPItemRecords(_items)}; }

void PvPStealItemsByChar::Deserialize(const ServerPlayerPvPItemsByChar& json, const SerializerParams& prms) {
    _charId = json.CharId;
    _items = ReadItems(json.Items, ItemContext(prms));
}

// --- reward --------------------------------------------------------------------------------------

ServerPlayerPvPOpponentReward PvPDataReward::Serialize() const { return {_freeSlots, PvPItemRecords(_items)}; }

void PvPDataReward::Deserialize(const ServerPlayerPvPOpponentReward& json, const SerializerParams& prms) {
    _freeSlots = json.FreeSlots;
    _items = ReadItems(json.Items, ItemContext(prms));
}

// --- enemy ---------------------------------------------------------------------------------------

ServerPlayerPvPOpponentEnemy PvPDataOpponentEnemy::Serialize() const {
    ServerPlayerPvPOpponentEnemy record;
    record.BattlePower = _battlePower;
    record.CharacterId = _charId;
    if (_weaponItem) record.WeaponItem = ItemRecord(*_weaponItem);
    record.ArmorItems = PvPItemRecords(_armorItems);
    return record;
}

void PvPDataOpponentEnemy::Deserialize(const ServerPlayerPvPOpponentEnemy& json, const SerializerParams& prms) {
    const SerializerParams context = ItemContext(prms);
    _battlePower = json.BattlePower;
    _charId = json.CharacterId;
    // Read back as the class they were written with, so a second save writes the same record.
    _weaponItem = HoldsItem(json.WeaponItem) ? ReadItem(*json.WeaponItem, context) : nullptr;
    _armorItems = ReadItems(json.ArmorItems, context);
}

// --- opponent ------------------------------------------------------------------------------------

int PvPDataOpponent::GetTotalBattlePower() const {
    int total = 0;
    // Enemies are used without a null test, so whatever fills the list must put real objects in
    // it, as Deserialize does.
    for (const auto& enemy : _enemies) total += enemy->BattlePower();
    return total;
}

ServerPlayerPvPOpponent PvPDataOpponent::Serialize() const {
    ServerPlayerPvPOpponent record;
    record.POIId = _poiId;
    record.MapIndex = _mapIndex;
    record.PosInMap = VectorToRecordText(_posInMap);
    for (const auto& enemy : _enemies) record.Enemies.push_back(enemy->Serialize());
    // Without a reward the record's field stays unset, and Deserialize turns that back into no
    // reward rather than an empty one.
    if (_winReward) record.Reward = _winReward->Serialize();
    return record;
}

void PvPDataOpponent::Deserialize(const ServerPlayerPvPOpponent& json, const SerializerParams& prms) {
    _poiId = json.POIId;
    _mapIndex = json.MapIndex;
    _posInMap = RecordTextToVector(json.PosInMap);
    // The object may already hold data, so the enemies and the reward are dropped before reading;
    // otherwise a second read would add to the first.
    _enemies.clear();
    for (const auto& record : json.Enemies) {
        auto enemy = std::make_shared<PvPDataOpponentEnemy>();
        enemy->Deserialize(record, prms);
        _enemies.push_back(std::move(enemy));
    }
    _winReward.reset();
    if (HoldsReward(json.Reward)) {
        _winReward = std::make_shared<PvPDataReward>();
        _winReward->Deserialize(*json.Reward, prms);
    }
}

// --- the state -----------------------------------------------------------------------------------

void PvPData::FirstSetup(const IGameData& gameData) {
    const GDM_PvP* settings = Settings(gameData);
    // Without settings nothing is changed, so the state keeps whatever it held before.
    if (!settings) return;
    _rewardSlotsPerChar = settings->RewardSlotsPerCharOnStart;
    // 0 stands for "no scan is being restored", which fits a start with the full number of scans.
    _lastTimeScanOpponent = 0;
    _battleRating = 0;
    _canScanOpponents = settings->MaxCountScanOpponents;
    _battleState = PvPBattleState::NoBattle;
    _enemyBattlePower = settings->StartEnemyBattlePower;
    _charsInBattle.clear();
    _tutorialOpponent = std::make_shared<PvPDataOpponent>();
    _tutorialOpponent->SetId(std::string(kTutorialOpponentId));
}

bool PvPData::IsActive(const IPlayerData& playerData) { return playerData.VanData().Level() > 0; }

// The tutorial opponent comes first, then the others from the newest scan to the oldest. The list
// is a copy, but the opponents in it are shared with this state.
std::vector<PvPDataOpponentPtr> PvPData::GetActiveOpponents() const {
    std::vector<PvPDataOpponentPtr> list;
    if (_tutorialOpponent) list.push_back(_tutorialOpponent);
    list.insert(list.end(), _activeOpponents.begin(), _activeOpponents.end());
    return list;
}

// Clears the running-scan mark however the scan ends, a stopped routine included.
struct PvPData::ScanGuard {
    // A Ref and not a plain reference: the routine may be torn down after the profile is gone, and
    // the destructor must be able to notice that.
    engine::Ref<IPlayerData> playerData;
    ~ScanGuard() {
        if (IPlayerData* pd = playerData.Get()) pd->PvPData()._scanInProgress = false;
    }
};

engine::Task<bool> PvPData::ScanNewPlayerOpponent(engine::Ref<IPlayerData> playerData, engine::Ref<IGameData> gameData) {
    if (!playerData || !gameData) co_return false;
    PvPData& before = playerData->PvPData();
    // The mark keeps a second scan from starting while one waits, which would otherwise pass the
    // count test before the first has paid for its scan.
    if (before._canScanOpponents <= 0 || before._scanInProgress) co_return false;
    before._scanInProgress = true;
    // Created only after the mark is set, so a call turned away above does not clear the mark of
    // the scan that is still running.
    ScanGuard guard{playerData};
    // The first scan ends the tutorial opponent's stay, before the search and whatever the search
    // returns.
    before._tutorialOpponent.reset();
    bool result = co_await FindFakeOpponent(playerData, gameData);
    if (!playerData) co_return false;   // the profile is gone with its scene
    // Looked up again because the reference taken before the wait may no longer be valid.
    PvPData& pvp = playerData->PvPData();
    // The scan is paid for after the search and not before, so a routine stopped during the wait
    // costs nothing. The floor of 0 covers a count that changed meanwhile.
    pvp._canScanOpponents = std::max(0, pvp._canScanOpponents - 1);
    // The restore clock starts only if it is not running. Starting it anew at each scan would
    // throw away the time already waited for an earlier one.
    if (pvp._lastTimeScanOpponent == 0) pvp._lastTimeScanOpponent = DateTimeHelper::GetNowSeconds();
    co_return result;
}

engine::Task<bool> PvPData::FindFakeOpponent(engine::Ref<IPlayerData> playerData, engine::Ref<IGameData> gameData) {
    co_await engine::Delay(1000);
    // Both references are tested after each wait, since either object can vanish while the routine
    // sleeps.
    if (!playerData || !gameData) co_return false;
    auto opponent = std::make_shared<PvPDataOpponent>();
    bool result = co_await PvPDataOpponent::GenerateFake(opponent, playerData, gameData);
    if (!playerData || !gameData) co_return false;
    PvPData& pvp = playerData->PvPData();
    const GDM_PvP* settings = Settings(*gameData);
    const int maxCount = settings ? settings->MaxCountScanOpponents : 0;
    // New opponents go in at the front, so the last is the oldest. With a limit of 3 and 3
    // opponents, the third leaves and the list stays at 3. The empty test protects pop_back when
    // the limit is 0.
    if (!pvp._activeOpponents.empty() && static_cast<int>(pvp._activeOpponents.size()) >= maxCount) {
        pvp._activeOpponents.pop_back();
    }
    pvp._activeOpponents.insert(pvp._activeOpponents.begin(), opponent);
    co_return result;
}

void PvPData::UpdateCanScanOpponents(const IGameData& gameData) {
    if (_lastTimeScanOpponent == 0) return;
    const GDM_PvP* settings = Settings(gameData);
    if (!settings) return;
    // At least one second, because the period is a divisor below.
    const int period = std::max(1, settings->RestoreOneScanInSeconds);
    if (_canScanOpponents < settings->MaxCountScanOpponents) {
        const int now = DateTimeHelper::GetNowSeconds();
        const int elapsed = now - _lastTimeScanOpponent;
        if (elapsed < 0) {
            // The clock went back: the period starts again rather than wait for the old time.
            _lastTimeScanOpponent = now;
            return;
        }
        if (elapsed < period) return;
        // Several scans can come back at once after a long absence. With a period of 600 and 1500
        // seconds elapsed, 2 scans return.
        const int periods = elapsed / period;
        _canScanOpponents += periods;
        if (_canScanOpponents < settings->MaxCountScanOpponents) {
            // Moves the start by whole periods instead of to the present, so the remainder counts
            // towards the next scan: in the case of 1500 seconds, 1200 are used up and 300 are
            // kept.
            _lastTimeScanOpponent += periods * period;
            return;
        }
        _canScanOpponents = settings->MaxCountScanOpponents;
    }
    // Reached when the scans are full, whether they were so already or have just been filled;
    // surplus time is dropped and the next scan starts a new period.
    _lastTimeScanOpponent = 0;
}

int PvPData::GetDeltaRating(int inBattleRating, const IGameData& gameData) {
    const GDM_PvP* settings = Settings(gameData);
    // A constant of 0 would divide by zero and a negative one would make the step grow with the
    // rating, so both give no change.
    if (!settings || settings->Constant_C <= 0.f) return 0;
    // The step shrinks as the rating rises. With k = 30 and C = 1000 it is 30 at rating 0 and, cut
    // to a whole number, 11 at rating 1000.
    const float delta = settings->Constant_k * std::exp(-static_cast<float>(inBattleRating) / settings->Constant_C);
    return static_cast<int>(delta);
}

void PvPData::UpdateBattleRating(bool win, const IGameData& gameData) {
    const GDM_PvP* settings = Settings(gameData);
    if (!settings) return;
    // The step is taken from the rating before the battle, and is the same size for a win as for a
    // loss.
    const int delta = GetDeltaRating(_battleRating, gameData);
    const float power = static_cast<float>(_enemyBattlePower);
    if (win) {
        _battleRating += delta;
        // The share is cut to a whole number: a power of 205 with a win percent of 0.25 gains 51
        // and becomes 256.
        _enemyBattlePower += static_cast<int>(power * settings->BattlePowerWinPercent);
    } else {
        _battleRating -= delta;
        _enemyBattlePower -= static_cast<int>(power * settings->BattlePowerLosePercent);
    }
    // A loss near the bottom stops at 0: a rating of 5 with a step of 30 does not become -25.
    if (_battleRating < 0) _battleRating = 0;
}

void PvPData::RemovePvPOpponent(std::string_view id) {
    if (_tutorialOpponent && _tutorialOpponent->POIId() == id) _tutorialOpponent.reset();
    auto it = std::find_if(_activeOpponents.begin(), _activeOpponents.end(),
                           [&](const PvPDataOpponentPtr& o) { return o->POIId() == id; });
    if (it != _activeOpponents.end()) _activeOpponents.erase(it);
}

// Without a list, entering a battle or the reward state empties the list that belongs to it, so
// nothing from an earlier battle remains. The other states leave both lists alone.
void PvPData::ChangeBattleState(PvPBattleState state) {
    _battleState = state;
    if (state == PvPBattleState::RewardToStorage) _takeItemsByChars.clear();
    if (state == PvPBattleState::BattleInProcess) _charsInBattle.clear();
    // Published last, so that a save made in answer to it finds the new state and its lists
    // together.
    PublishSaveNow();
}

void PvPData::ChangeBattleState(PvPBattleState state, std::vector<std::string> charsInBattle) {
    _battleState = state;
    // The characters are taken over only when a battle starts; with another state the argument is
    // ignored and the stored list stays.
    if (state == PvPBattleState::BattleInProcess) _charsInBattle = std::move(charsInBattle);
    PublishSaveNow();
}

void PvPData::ChangeBattleState(PvPBattleState state, std::vector<std::shared_ptr<PvPStealItemsByChar>> loot) {
    _battleState = state;
    // The loot is likewise taken over only for the reward state, and it replaces what was there
    // instead of adding to it.
    if (state == PvPBattleState::RewardToStorage) _takeItemsByChars = std::move(loot);
    PublishSaveNow();
}

// Removes the first entry of that character and does nothing if there is none. The items go with
// the entry, so they must have been granted beforehand, as DropMyPvPLootIntoInventory does.
void PvPData::ClearMyLoot(std::string_view charId) {
    auto it = std::find_if(_takeItemsByChars.begin(), _takeItemsByChars.end(),
                           [&](const std::shared_ptr<PvPStealItemsByChar>& e) { return e->CharId() == charId; });
    if (it != _takeItemsByChars.end()) _takeItemsByChars.erase(it);
}

void PvPData::PublishSaveNow() {
    engine::MessageBroker::Default().Publish(MessageBase::Create(nullptr, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
}

ServerPlayerPvPInfo PvPData::Serialize() const {
    ServerPlayerPvPInfo record;
    record.CanScanOpponents = _canScanOpponents;
    record.LastTimeScanOpponent = _lastTimeScanOpponent;
    record.BattleRating = _battleRating;
    record.EnemyBattlePower = _enemyBattlePower;
    record.RewardSlotsPerChar = _rewardSlotsPerChar;
    record.BattleState = static_cast<int>(_battleState);
    record.CharsInBattle = _charsInBattle;
    for (const auto& loot : _takeItemsByChars) record.TakeItemsByChars.push_back(loot->Serialize());
    if (_tutorialOpponent) record.TutorialOpponent = _tutorialOpponent->Serialize();
    for (const auto& opponent : _activeOpponents) record.ActiveOpponents.push_back(opponent->Serialize());
    return record;
}

void PvPData::Deserialize(const ServerPlayerPvPInfo& json, const SerializerParams& prms) {
    _canScanOpponents = json.CanScanOpponents;
    _lastTimeScanOpponent = json.LastTimeScanOpponent;
    // Keeps the rule of UpdateBattleRating that a rating is never negative, even if the file says
    // otherwise.
    _battleRating = std::max(0, json.BattleRating);
    _enemyBattlePower = json.EnemyBattlePower;
    _rewardSlotsPerChar = json.RewardSlotsPerChar;
    // The number is checked before the cast, so a stored 3 or -1 reads as no battle. A further
    // state needs this bound raised, or it would be lost on loading.
    _battleState = json.BattleState >= 0 && json.BattleState <= 2 ? static_cast<PvPBattleState>(json.BattleState)
                                                                   : PvPBattleState::NoBattle;
    _charsInBattle = json.CharsInBattle;
    _tutorialOpponent.reset();
    if (HoldsOpponent(json.TutorialOpponent)) {
        _tutorialOpponent = std::make_shared<PvPDataOpponent>();
        _tutorialOpponent->Deserialize(*json.TutorialOpponent, prms);
    }
    // The lists are emptied before reading, so loading over a state in use replaces its opponents
    // and loot; the saved order is kept, with the newest opponent first.
    _activeOpponents.clear();
    for (const auto& record : json.ActiveOpponents) {
        auto opponent = std::make_shared<PvPDataOpponent>();
        opponent->Deserialize(record, prms);
        _activeOpponents.push_back(std::move(opponent));
    }
    _takeItemsByChars.clear();
    for (const auto& record : json.TakeItemsByChars) {
        auto loot = std::make_shared<PvPStealItemsByChar>();
        loot->Deserialize(record, prms);
        _takeItemsByChars.push_back(std::move(loot));
    }
}

} // namespace game
