/*
 * Keeps the set of record types in one place, so that each serialiser source can stamp out its own
 * code per type from the same list. The list produces nothing by itself: what comes out for an
 * entry is whatever the includer's GAME_SAVE_RECORD makes of the type name. ServerPlayer.h brings
 * in the item, order, offer, map and PvP records through its own includes.
 */
#pragma once
// Every record type that has a JSON form, for the explicit instantiations of SaveJson.h.
// Include only from the serialiser .cpp files, after defining GAME_SAVE_RECORD(Type).
#include "core/analytics/AnalyticsEvent.h"
#include "data/saves/ServerPlayer.h"

// Entries are separated by blanks alone, so GAME_SAVE_RECORD must supply any semicolon it needs.
// The type names are unqualified, so expand the list where the names of namespace game are
// visible. Appending a record means adding a backslash to the line that was last.
#define GAME_SAVE_RECORDS                               \
    GAME_SAVE_RECORD(ServerPlayer)                      \
    GAME_SAVE_RECORD(ServerPlayerParameter)             \
    GAME_SAVE_RECORD(ServerPlayerInventory)             \
    GAME_SAVE_RECORD(ServerPlayerStorage)               \
    GAME_SAVE_RECORD(ServerPlayerStorageSlot)           \
    GAME_SAVE_RECORD(ServerPlayerItem)                  \
    GAME_SAVE_RECORD(ServerPlayerCharacter)             \
    GAME_SAVE_RECORD(ServerPlayerBuilding)              \
    GAME_SAVE_RECORD(ServerPlayerCustomObject)          \
    GAME_SAVE_RECORD(ServerPlayerOrder2)                \
    GAME_SAVE_RECORD(ServerPlayerOrderActor2)           \
    GAME_SAVE_RECORD(ServerPlayerOrderStage2)           \
    GAME_SAVE_RECORD(ServerPlayerActionParameters)      \
    GAME_SAVE_RECORD(ServerPlayerActionParameter)       \
    GAME_SAVE_RECORD(ServerMiningInfo)                  \
    GAME_SAVE_RECORD(ServerPlayerAdventureMap)          \
    GAME_SAVE_RECORD(ServerPlayerTileLocation)          \
    GAME_SAVE_RECORD(ServerPlayerAdventureMapTileMapData) \
    GAME_SAVE_RECORD(ServerPlayerAdventureMapBossInfo)  \
    GAME_SAVE_RECORD(ServerPlayerOffersInfo)            \
    GAME_SAVE_RECORD(ServerPlayerOfferInfo)             \
    GAME_SAVE_RECORD(ServerPlayerShopInfo)              \
    GAME_SAVE_RECORD(ServerPlayerCastleInfo)            \
    GAME_SAVE_RECORD(ServerPlayerCastleRepairPhaseInfo) \
    GAME_SAVE_RECORD(ServerPlayerVanInfo)               \
    GAME_SAVE_RECORD(ServerPlayerPvPInfo)               \
    GAME_SAVE_RECORD(ServerPlayerPvPItemsByChar)        \
    GAME_SAVE_RECORD(ServerPlayerPvPOpponent)           \
    GAME_SAVE_RECORD(ServerPlayerPvPOpponentEnemy)      \
    GAME_SAVE_RECORD(ServerPlayerPvPOpponentReward)     \
    GAME_SAVE_RECORD(CommonParameters)                  \
    GAME_SAVE_RECORD(AnalyticsEvent)                    \
    GAME_SAVE_RECORD(AnalyticsRequest)
