#pragma once
#include <string>
#include <vector>

#include "core/RecordFields.h"
#include "data/saves/ServerPlayerAdventureMap.h"
#include "data/saves/ServerPlayerItem.h"
#include "data/saves/ServerPlayerOffersInfo.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "data/saves/ServerPlayerPvPInfo.h"

namespace game {

// The records of the player's saved profile. The root, ServerPlayer, is the whole player state:
// the profile file holds its pretty-printed JSON (SaveJson.h), and the server protocol sends the
// same tree in its compact form. Field order is key order in both; defaults are the new record's.

struct ServerPlayerStorageSlot {
    std::string UniqItemId;   // unique id of the item in the slot
    std::string Id;           // the item's profile id
    int Amount = 0;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("UniqItemId", s.UniqItemId);
        v("Id", s.Id);
        v("Amount", s.Amount);
    }
    bool operator==(const ServerPlayerStorageSlot&) const = default;
};

struct ServerPlayerStorage {
    int OpenSlots = 0;   // slots usable now
    std::vector<ServerPlayerStorageSlot> Slots;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("OpenSlots", s.OpenSlots);
        v("Slots", s.Slots);
    }
    bool operator==(const ServerPlayerStorage&) const = default;
};

struct ServerPlayerInventory {
    std::vector<ServerPlayerItem> Items;         // every item the player owns, one entry per item
    std::vector<ServerPlayerStorage> Storages;   // the first is the default storage

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Items", s.Items);
        v("Storages", s.Storages);
    }
    bool operator==(const ServerPlayerInventory&) const = default;
};

struct ServerPlayerCharacter {
    std::string Id;   // character profile id
    float Energy = 0.f;
    float Hp = 0.f;
    bool AfterBattleHPIsActual = false;
    float AfterBattleHP = 0.f;
    std::string Pos;   // vector text
    std::string Rot;   // vector text, Euler angles
    std::vector<ServerPlayerItem> Equipments;
    std::string HealingBuildingId;   // empty when none
    int HealingStartTime = 0;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Id", s.Id);
        v("Energy", s.Energy);
        v("Hp", s.Hp);
        v("AfterBattleHPIsActual", s.AfterBattleHPIsActual);
        v("AfterBattleHP", s.AfterBattleHP);
        v("Pos", s.Pos);
        v("Rot", s.Rot);
        v("Equipments", s.Equipments);
        v("HealingBuildingId", s.HealingBuildingId);
        v("HealingStartTime", s.HealingStartTime);
    }
    bool operator==(const ServerPlayerCharacter&) const = default;
};

// A building of the camp; the storage building appears under both Storages and Buildings.
struct ServerPlayerBuilding {
    std::string Id;       // unique building id
    std::string TypeId;   // building profile id, "id-building-..."
    int Level = 0;
    std::string Pos;   // vector text
    std::string Rot;   // vector text
    bool IsMovable = false;
    int UpgradeStartTime = 0;
    int ViewMode = 0;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Id", s.Id);
        v("TypeId", s.TypeId);
        v("Level", s.Level);
        v("Pos", s.Pos);
        v("Rot", s.Rot);
        v("IsMovable", s.IsMovable);
        v("UpgradeStartTime", s.UpgradeStartTime);
        v("ViewMode", s.ViewMode);
    }
    bool operator==(const ServerPlayerBuilding&) const = default;
};

struct ServerPlayerCustomObject {
    std::string Id;   // "id-custom-object-..."
    int State = 0;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Id", s.Id);
        v("State", s.State);
    }
    bool operator==(const ServerPlayerCustomObject&) const = default;
};

inline constexpr int kCreatedToolsCountsLength = 20;   // one per equipment type

struct ServerPlayer {
    std::string PlayerId;
    std::string PlayerName;
    std::string ClientVersion;
    int ClientTime = 0;   // game clock when written; read back as the last save time
    int Level = 0;        // 0: an empty profile
    int HardCoins = 0;
    ServerPlayerInventory Inventory;
    int Experience = 0;
    int GameScenarioStep = 0;
    std::vector<int> EpisodeQuest = {0, 0};   // episode index, quest index
    std::vector<ServerPlayerCharacter> Characters;
    std::vector<ServerPlayerCustomObject> CustomObjects;
    std::vector<ServerPlayerBuilding> Storages;
    int OrderSlots = 4;
    std::vector<ServerPlayerOrder2> Orders;
    std::vector<std::string> RemoveResourceIds;
    std::vector<ServerPlayerBuilding> Buildings;   // all buildings, the storage included
    int BattlesCount = 0;
    int CompletedOrdersCount = 0;
    ServerPlayerAdventureMap AdventureMap;
    ServerPlayerOffersInfo OffersInfo;
    ServerPlayerShopInfo ShopInfo;
    ServerPlayerCastleInfo CastleInfo;
    ServerPlayerVanInfo VanInfo;
    ServerPlayerPvPInfo PvPInfo;
    std::vector<ServerPlayerParameter> Parameters;   // named parameters, each name once
    std::vector<int> CreatedToolsCounts = std::vector<int>(kCreatedToolsCountsLength, 0);

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("PlayerId", s.PlayerId);
        v("PlayerName", s.PlayerName);
        v("ClientVersion", s.ClientVersion);
        v("ClientTime", s.ClientTime);
        v("Level", s.Level);
        v("HardCoins", s.HardCoins);
        v("Inventory", s.Inventory);
        v("Experience", s.Experience);
        v("GameScenarioStep", s.GameScenarioStep);
        v("EpisodeQuest", s.EpisodeQuest);
        v("Characters", s.Characters);
        v("CustomObjects", s.CustomObjects);
        v("Storages", s.Storages);
        v("OrderSlots", s.OrderSlots);
        v("Orders", s.Orders);
        v("RemoveResourceIds", s.RemoveResourceIds);
        v("Buildings", s.Buildings);
        v("BattlesCount", s.BattlesCount);
        v("CompletedOrdersCount", s.CompletedOrdersCount);
        v("AdventureMap", s.AdventureMap);
        v("OffersInfo", s.OffersInfo);
        v("ShopInfo", s.ShopInfo);
        v("CastleInfo", s.CastleInfo);
        v("VanInfo", s.VanInfo);
        v("PvPInfo", s.PvPInfo);
        v("Parameters", s.Parameters);
        v("CreatedToolsCounts", s.CreatedToolsCounts);
    }
    bool operator==(const ServerPlayer&) const = default;
};

} // namespace game
