/*
 * Holds the adventure map's part of the saved profile as plain value records, embedded in
 * ServerPlayer as one member. ServerPlayerAdventureMap owns the other records, one directly and
 * the rest in vectors, so copying it copies the whole subtree. Saved data passes through
 * VisitFields, which hands the visitor a key and a reference to the field; going down into a
 * nested record or list is left to the visitor. A field missing from VisitFields would still count
 * in operator== but would not be visited.
 */
#pragma once
#include <string>
#include <vector>

#include "core/RecordFields.h"

namespace game {

// Written with defaults in every file: the game neither fills nor reads it.
struct ServerPlayerTileLocation {
    float WoodSaturationCoeff = 0.f;
    float StoneSaturationCoeff = 0.f;
    float BushSaturationCoeff = 0.f;
    bool AreAnimalsOnLocation = false;
    int RoadType = 0;
    int TileBeneathHashCode = 0;

    // S is deduced from the argument, so one body serves both a const record being read and a
    // mutable one being filled.
    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("WoodSaturationCoeff", s.WoodSaturationCoeff);
        v("StoneSaturationCoeff", s.StoneSaturationCoeff);
        v("BushSaturationCoeff", s.BushSaturationCoeff);
        v("AreAnimalsOnLocation", s.AreAnimalsOnLocation);
        v("RoadType", s.RoadType);
        v("TileBeneathHashCode", s.TileBeneathHashCode);
    }
    bool operator==(const ServerPlayerTileLocation&) const = default;
};

// One visited map tile and what its generated location has given so far.
struct ServerPlayerAdventureMapTileMapData {
    std::string Pos;   // map-tile text "( x, y )"
    int LocResType = 0;
    int Tier = 0;
    int SeedValue = 0;
    // Empty in a new record, not filled with zeros, so check the size before indexing.
    std::vector<int> ProgressValues;
    bool AlreadyUsed = false;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Pos", s.Pos);
        v("LocResType", s.LocResType);
        v("Tier", s.Tier);
        v("SeedValue", s.SeedValue);
        v("ProgressValues", s.ProgressValues);
        v("AlreadyUsed", s.AlreadyUsed);
    }
    bool operator==(const ServerPlayerAdventureMapTileMapData&) const = default;
};

struct ServerPlayerAdventureMapBossInfo {
    std::string Id;   // point-of-interest id
    float Hp = 0.f;   // the boss's remaining hit points

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Id", s.Id);
        v("Hp", s.Hp);
    }
    // Hp is compared exactly, with no tolerance: 10.0 and 10.5 make two different records.
    bool operator==(const ServerPlayerAdventureMapBossInfo&) const = default;
};

struct ServerPlayerAdventureMap {
    int MapIndex = 0;
    int VanState = 0;
    std::string PlayerPos;   // vector text
    std::string PlayerRot;   // vector text
    // Order counts when two maps are compared: {"a", "b"} differs from {"b", "a"}. The vector
    // itself does not drop duplicates.
    std::vector<std::string> VisitedPoi;
    std::vector<std::string> VisitedEnemyPoi;
    std::vector<ServerPlayerAdventureMapBossInfo> BossPoi;
    std::vector<std::string> DoBattlesPoi;
    std::vector<int> ClearedFogOfVarPoints;   // the key is spelt so in every file
    int CollectedChestsCount = 0;
    bool FirstSetupCompleted = false;
    ServerPlayerTileLocation CurrentLocationTile;
    std::vector<ServerPlayerAdventureMapTileMapData> TilesMapData;
    std::vector<std::string> TilesMapDataAround;   // map-tile texts

    // The call order sets the key order, so moving a line here changes the written text even when
    // no value has changed.
    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("MapIndex", s.MapIndex);
        v("VanState", s.VanState);
        v("PlayerPos", s.PlayerPos);
        v("PlayerRot", s.PlayerRot);
        v("VisitedPoi", s.VisitedPoi);
        v("VisitedEnemyPoi", s.VisitedEnemyPoi);
        v("BossPoi", s.BossPoi);
        v("DoBattlesPoi", s.DoBattlesPoi);
        v("ClearedFogOfVarPoints", s.ClearedFogOfVarPoints);
        v("CollectedChestsCount", s.CollectedChestsCount);
        v("FirstSetupCompleted", s.FirstSetupCompleted);
        v("CurrentLocationTile", s.CurrentLocationTile);
        v("TilesMapData", s.TilesMapData);
        v("TilesMapDataAround", s.TilesMapDataAround);
    }
    bool operator==(const ServerPlayerAdventureMap&) const = default;
};

} // namespace game
