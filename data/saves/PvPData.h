#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerPvPInfo.h"
#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

namespace engine {
class Random;
}

namespace game {

class CharacterProfile;
class GDM_PvP;
class IGameData;
class IPlayerData;
class ItemProfile;

enum class PvPBattleState { NoBattle = 0, BattleInProcess = 1, RewardToStorage = 2 };

// The loot one character carries home from a won camp.
class PvPStealItemsByChar : public ISerializer<ServerPlayerPvPItemsByChar> {
public:
    void Setup(std::string charId, std::vector<ItemPtr> items);
    const std::string& CharId() const { return _charId; }
    const std::vector<ItemPtr>& Items() const { return _items; }

    ServerPlayerPvPItemsByChar Serialize() const override;
    void Deserialize(const ServerPlayerPvPItemsByChar& json, const SerializerParams& prms) override;

private:
    std::string _charId;
    std::vector<ItemPtr> _items;
};

// The storage of an opponent's camp: what the player may loot after a win.
class PvPDataReward : public ISerializer<ServerPlayerPvPOpponentReward> {
public:
    enum class GenItemType { Resource = 0, Item = 1, Tool = 2, Weapon = 3, Armor = 4, Equipment = 5, Food = 6, Count = 7 };

    int FreeSlots() const { return _freeSlots; }
    const std::vector<ItemPtr>& Items() const { return _items; }

    // Random goods, their count within the design's range, and the slots the loot popup offers.
    // `random`, here and below: the generator to draw from; the engine's shared one when null.
    void Generate(const IPlayerData& playerData, const IGameData& gameData, engine::Random* random = nullptr);
    // One random item of that kind, as its own item class; null when the design data has no
    // profile of that kind.
    ItemPtr CreateNewItem(GenItemType genItemType, const IPlayerData& pd, const IGameData& gameData,
                          engine::Random* random = nullptr);

    ServerPlayerPvPOpponentReward Serialize() const override;
    void Deserialize(const ServerPlayerPvPOpponentReward& json, const SerializerParams& prms) override;

private:
    int _freeSlots = 0;
    std::vector<ItemPtr> _items;
};

// One fighter of an opponent: a character's look with gear that adds up to its battle power.
class PvPDataOpponentEnemy : public ISerializer<ServerPlayerPvPOpponentEnemy> {
public:
    int BattlePower() const { return _battlePower; }
    const std::string& CharacterId() const { return _charId; }
    const ItemPtr& WeaponItem() const { return _weaponItem; }   // null: unarmed
    const std::vector<ItemPtr>& ArmorItems() const { return _armorItems; }

    // Gear at the player's own level for that character (a weapon of the nearest lower level
    // when the design data has none of that level), then added and upgraded until the fighter
    // reaches the power (or the design data runs out of better gear). `random`, here and below:
    // the generator to draw from; the engine's shared one when null.
    void Generate(int unitBattlePower, const CharacterProfile& charProfile, const IPlayerData& playerData,
                  const IGameData& gameData, engine::Random* random = nullptr);
    int GetMyBattlePower() const;
    // The level of the player's gear of that kind on that character (a random character when
    // the player has none with that id); 1 when there is none or it has level 0.
    static int GetPlayerItemLevel(const IPlayerData& pd, std::string_view charId, ItemType itemType,
                                  engine::Random* random = nullptr);
    void AddRandomArmor(const std::vector<const ItemProfile*>& armorProfiles, const IGameData& gameData,
                        engine::Random* random = nullptr);
    void UpgradeWeapon(const IGameData& gameData, engine::Random* random = nullptr);
    void UpgradeSomeArmor(const IGameData& gameData, engine::Random* random = nullptr);

    ServerPlayerPvPOpponentEnemy Serialize() const override;
    void Deserialize(const ServerPlayerPvPOpponentEnemy& json, const SerializerParams& prms) override;

private:
    int _battlePower = 0;
    std::string _charId;
    ItemPtr _weaponItem;
    std::vector<ItemPtr> _armorItems;
};

// A generated opponent's camp on an adventure map.
class PvPDataOpponent : public ISerializer<ServerPlayerPvPOpponent> {
public:
    static constexpr float SPAWN_RADIUS_FROM_PLAYER = 2.5f;

    const std::string& POIId() const { return _poiId; }
    int MapIndex() const { return _mapIndex; }
    engine::Vector3 PosInMap() const { return _posInMap; }
    const std::vector<std::shared_ptr<PvPDataOpponentEnemy>>& Enemies() const { return _enemies; }
    const std::shared_ptr<PvPDataReward>& WinReward() const { return _winReward; }   // null for the tutorial's
    void SetId(std::string id) { _poiId = std::move(id); }
    int GetTotalBattlePower() const;

    // Fills the opponent over several frames: a place near the van clear of the map's obstacles,
    // fighters whose powers add up to the player's current target, and the loot. Its draws come
    // from a generator of its own seeded from the running time, so the same moment makes the
    // same opponent. Always yields true. A coroutine on a shared opponent because the frames
    // between the placement tests may outlive any caller's frame.
    static engine::Task<bool> GenerateFake(std::shared_ptr<PvPDataOpponent> opponent,
                                           engine::Ref<IPlayerData> playerData, engine::Ref<IGameData> gameData);

    ServerPlayerPvPOpponent Serialize() const override;
    void Deserialize(const ServerPlayerPvPOpponent& json, const SerializerParams& prms) override;

private:
    friend class PvPData;
    // The synchronous part of the generation, once the place is known.
    void GenerateFighters(const IPlayerData& playerData, const IGameData& gameData, engine::Random& random);

    std::string _poiId;
    int _mapIndex = 0;
    engine::Vector3 _posInMap;
    std::vector<std::shared_ptr<PvPDataOpponentEnemy>> _enemies;
    std::shared_ptr<PvPDataReward> _winReward;
};

using PvPDataOpponentPtr = std::shared_ptr<PvPDataOpponent>;

// The player's player-versus-player state inside the profile: scans, rating, the next target
// power, the opponents on the maps, the last battle's characters and the loot on its way home.
class PvPData : public ISerializer<ServerPlayerPvPInfo> {
public:
    static constexpr std::string_view kTutorialOpponentId = "AdvMap_01_PVP_00_Tutorial";

    int CanScanOpponents() const { return _canScanOpponents; }
    int LastTimeScanOpponent() const { return _lastTimeScanOpponent; }
    int BattleRating() const { return _battleRating; }
    int EnemyBattlePower() const { return _enemyBattlePower; }
    int RewardSlotsPerChar() const { return _rewardSlotsPerChar; }
    PvPBattleState BattleState() const { return _battleState; }
    const std::vector<std::string>& CharsInBattle() const { return _charsInBattle; }
    const std::vector<std::shared_ptr<PvPStealItemsByChar>>& TakeItemsByChar() const { return _takeItemsByChars; }
    std::vector<PvPDataOpponentPtr> ActiveOpponents() const { return GetActiveOpponents(); }
    // True while a scan waits for its opponent (this run only).
    bool ScanInProgress() const { return _scanInProgress; }

    void FirstSetup(const IGameData& gameData);
    // Player-versus-player play opens with the van's first upgrade.
    static bool IsActive(const IPlayerData& playerData);
    // The tutorial opponent first, when there is one, then the generated ones, newest first.
    std::vector<PvPDataOpponentPtr> GetActiveOpponents() const;

    // Uses a scan for a new opponent; false without a scan left or while another scan runs (a
    // second tap must not spend a scan the first one is about to use). Works on the profile's
    // state through the player data, which the waits may outlive.
    static engine::Task<bool> ScanNewPlayerOpponent(engine::Ref<IPlayerData> playerData, engine::Ref<IGameData> gameData);
    // Makes one opponent and lists it first; the oldest leaves a full list.
    static engine::Task<bool> FindFakeOpponent(engine::Ref<IPlayerData> playerData, engine::Ref<IGameData> gameData);

    // Restores one scan per whole restore period that has passed (the game clock).
    void UpdateCanScanOpponents(const IGameData& gameData);
    void UpdateBattleRating(bool win, const IGameData& gameData);
    static int GetDeltaRating(int inBattleRating, const IGameData& gameData);
    void RemovePvPOpponent(std::string_view id);
    // Publishes message 0 (save now). The battle's characters go with BattleInProcess, the loot
    // with RewardToStorage; other states take neither.
    void ChangeBattleState(PvPBattleState state);
    void ChangeBattleState(PvPBattleState state, std::vector<std::string> charsInBattle);
    void ChangeBattleState(PvPBattleState state, std::vector<std::shared_ptr<PvPStealItemsByChar>> loot);
    void ClearMyLoot(std::string_view charId);

    ServerPlayerPvPInfo Serialize() const override;
    void Deserialize(const ServerPlayerPvPInfo& json, const SerializerParams& prms) override;

private:
    struct ScanGuard;
    void PublishSaveNow();

    int _canScanOpponents = 0;
    int _lastTimeScanOpponent = 0;   // 0: no restore running
    int _battleRating = 0;
    int _enemyBattlePower = 0;
    int _rewardSlotsPerChar = 0;
    std::vector<std::string> _charsInBattle;
    std::vector<std::shared_ptr<PvPStealItemsByChar>> _takeItemsByChars;
    PvPBattleState _battleState = PvPBattleState::NoBattle;
    PvPDataOpponentPtr _tutorialOpponent;
    std::vector<PvPDataOpponentPtr> _activeOpponents;
    bool _scanInProgress = false;
};

} // namespace game
