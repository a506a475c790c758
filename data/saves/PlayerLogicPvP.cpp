// The player service's battle and player-versus-player bookkeeping: battles fought, the rating,
// opponents and their scans, the loot carried home and the ratings table.
#include <memory>

#include "core/MessageBase.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrder2Scheduler.h"
#include "data/records/GDM_PvP.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/PvPData.h"
#include "data/saves/PvPRatingsData.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/rx/MessageBroker.h"

namespace game {

void PlayerLogic::OnBattleEnd(bool /*isWin*/) {
    ++_battlesCount;
    _onBattleEnded.Invoke();
    // The hit points the battle left take effect now (or ride with a running order), so the
    // save below keeps them.
    SetupDamageAfterBattle();
    // A character's battle power scales with its hit points: the main screen's figure must not
    // go on showing the group as it was before the fight.
    RecalculateBattlePower();
    StartSave();
}

void PlayerLogic::RemovePvPPoint(const PvPDataOpponent* pvpOppData, bool win) {
    // The battle may end after its opponent has already left the list (pushed out by a newer
    // scan): there is nothing to rate against then.
    if (!pvpOppData) {
        engine::Log::Warning("A player-versus-player battle ended without its opponent");
        return;
    }
    if (const IGameData* design = _gameData.Get()) _pvpData->UpdateBattleRating(win, *design);
    _pvpData->RemovePvPOpponent(pvpOppData->POIId());
    // The loot is carried home by a character with nothing else to do.
    bool anyFree = false;
    for (const IOrder2Actor* actor : OrderScheduler().Actors()) anyFree = anyFree || (actor && actor->StatusActor() == Order2ActorStatus::Free);
    if (win && !anyFree) {
        engine::Log::Error("Cannot find free actor for taking pvp battle reward items.");
    }
    StartSave();
}

void PlayerLogic::DropMyPvPLootIntoInventory(const std::string& charId) {
    for (const auto& loot : _pvpData->TakeItemsByChar()) {
        if (loot->CharId() != charId) continue;
        Storage* storage = _inventory->DefaultStorage();
        if (!storage) {
            // Keep the loot with the character rather than lose it.
            engine::Log::Error("No default storage for the loot of " + charId);
            return;
        }
        // Loot is never refused: what finds no slot is kept in the inventory.
        for (const ItemPtr& item : loot->Items()) {
            if (item) _inventory->GrantItem(item);
        }
        _pvpData->ClearMyLoot(charId);
        break;
    }
    // The change of state asks for the save itself.
    if (_pvpData->TakeItemsByChar().empty()) _pvpData->ChangeBattleState(PvPBattleState::NoBattle);
    else StartSave();
}

engine::Task<bool> PlayerLogic::FindNewPlayerOpponent() {
    co_await engine::Delay(100);
    if (_pvpData->CanScanOpponents() == 0) co_return false;
    engine::Ref<IPlayerData> self(this);
    bool found = co_await PvPData::ScanNewPlayerOpponent(self, _gameData);
    if (found) {
        engine::MessageBroker::Default().Publish(MessageBase::Create(this, ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI));
    }
    StartSave();
    co_return found;
}

void PlayerLogic::UpdatePvPData() {
    const IGameData* design = _gameData.Get();
    const GDM_PvP* settings = design ? design->GetModule<GDM_PvP>() : nullptr;
    if (!settings || _pvpData->CanScanOpponents() >= settings->MaxCountScanOpponents) return;
    const int scans = _pvpData->CanScanOpponents();
    const int restoreStart = _pvpData->LastTimeScanOpponent();
    _pvpData->UpdateCanScanOpponents(*design);
    if (_pvpData->CanScanOpponents() != scans) {
        engine::MessageBroker::Default().Publish(MessageBase::Create(this, ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI));
    }
    // Most ticks change nothing: the profile is written only when the scans or their restore moved.
    if (_pvpData->CanScanOpponents() != scans || _pvpData->LastTimeScanOpponent() != restoreStart) StartSave();
}

engine::Task<std::shared_ptr<PvPRatingsData>> PlayerLogic::LoadPvPRatingsTable() {
    co_await engine::Delay(100);
    co_return FillFakeRatingsData();
}

std::shared_ptr<PvPRatingsData> PlayerLogic::FillFakeRatingsData() {
    auto table = std::make_shared<PvPRatingsData>();
    const IGameData* design = _gameData.Get();
    if (!design) {
        engine::Log::Error("The ratings table needs the design data");
        return table;
    }
    const std::string key(PvPRatingsData::RATINGS_TABLE_TOKEN);
    bool loaded = false;
    if (engine::Prefs::HasKey(key)) {
        loaded = table->FromJsonText(engine::Prefs::GetString(key));
        if (!loaded) engine::Log::Error("The stored ratings table cannot be read; a new one is made");
    }
    if (!loaded) {
        *table = PvPRatingsData();
        // A row that ends at rating 0 is made again; rating constants that never lift a row above
        // 0 must not hang the game, so the attempts are bounded.
        constexpr int kMaxAttempts = PvPRatingsData::RATINGS_TABLE_COUNT_LINES * 100;
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            const int rows = static_cast<int>(table->Items().size());
            if (rows >= PvPRatingsData::RATINGS_TABLE_COUNT_LINES) break;
            table->CreateNewItem(PvPRatingsData::RATINGS_TABLE_COUNT_LINES - rows, *this, *design);
        }
        if (static_cast<int>(table->Items().size()) < PvPRatingsData::RATINGS_TABLE_COUNT_LINES) {
            engine::Log::Error("The rating constants leave made-up players at 0: the ratings table is short");
        }
        engine::Prefs::SetString(key, table->ToJsonText());
    }
    if (table->RecalcProgressForAll(*design)) engine::Prefs::SetString(key, table->ToJsonText());
    table->CreateNewItemMe(*this);
    table->ResortNow();
    return table;
}

} // namespace game
