#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/RecordFields.h"
#include "data/saves/ServerPlayerItem.h"

namespace game {

// The loot one character carries home after a won battle against an opponent's camp.
struct ServerPlayerPvPItemsByChar {
    std::string CharId;
    std::vector<ServerPlayerItem> Items;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("CharId", s.CharId);
        v("Items", s.Items);
    }
    bool operator==(const ServerPlayerPvPItemsByChar&) const = default;
};

struct ServerPlayerPvPOpponentEnemy {
    int BattlePower = 0;
    std::string CharacterId;
    std::optional<ServerPlayerItem> WeaponItem;   // none: unarmed (a file holds an item of defaults)
    std::vector<ServerPlayerItem> ArmorItems;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("BattlePower", s.BattlePower);
        v("CharacterId", s.CharacterId);
        v("WeaponItem", s.WeaponItem);
        v("ArmorItems", s.ArmorItems);
    }
    bool operator==(const ServerPlayerPvPOpponentEnemy&) const = default;
};

struct ServerPlayerPvPOpponentReward {
    int FreeSlots = 0;
    std::vector<ServerPlayerItem> Items;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("FreeSlots", s.FreeSlots);
        v("Items", s.Items);
    }
    bool operator==(const ServerPlayerPvPOpponentReward&) const = default;
};

// A file writes "no reward" as a reward of defaults: no free slots and no items mean none.
inline bool HoldsReward(const std::optional<ServerPlayerPvPOpponentReward>& reward) {
    return reward && (reward->FreeSlots != 0 || !reward->Items.empty());
}

// A generated opponent's camp on the adventure map.
struct ServerPlayerPvPOpponent {
    std::string POIId;
    int MapIndex = 0;
    std::string PosInMap;   // vector text
    std::vector<ServerPlayerPvPOpponentEnemy> Enemies;
    std::optional<ServerPlayerPvPOpponentReward> Reward;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("POIId", s.POIId);
        v("MapIndex", s.MapIndex);
        v("PosInMap", s.PosInMap);
        v("Enemies", s.Enemies);
        v("Reward", s.Reward);
    }
    bool operator==(const ServerPlayerPvPOpponent&) const = default;
};

// A file writes "no opponent" as an opponent of defaults: an empty point-of-interest id means none.
inline bool HoldsOpponent(const std::optional<ServerPlayerPvPOpponent>& opponent) {
    return opponent && !opponent->POIId.empty();
}

struct ServerPlayerPvPInfo {
    int CanScanOpponents = 0;
    int LastTimeScanOpponent = 0;   // time stamp
    int BattleRating = 0;
    int EnemyBattlePower = 0;
    int RewardSlotsPerChar = 0;
    int BattleState = 0;
    std::vector<std::string> CharsInBattle;
    std::vector<ServerPlayerPvPItemsByChar> TakeItemsByChars;
    std::optional<ServerPlayerPvPOpponent> TutorialOpponent;
    std::vector<ServerPlayerPvPOpponent> ActiveOpponents;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("CanScanOpponents", s.CanScanOpponents);
        v("LastTimeScanOpponent", s.LastTimeScanOpponent);
        v("BattleRating", s.BattleRating);
        v("EnemyBattlePower", s.EnemyBattlePower);
        v("RewardSlotsPerChar", s.RewardSlotsPerChar);
        v("BattleState", s.BattleState);
        v("CharsInBattle", s.CharsInBattle);
        v("TakeItemsByChars", s.TakeItemsByChars);
        v("TutorialOpponent", s.TutorialOpponent);
        v("ActiveOpponents", s.ActiveOpponents);
    }
    bool operator==(const ServerPlayerPvPInfo&) const = default;
};

} // namespace game
