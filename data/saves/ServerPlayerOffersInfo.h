/*
 * Groups four independent parts of the saved profile, each embedded by value in ServerPlayer, so
 * all four exist with their defaults even in a new profile. The records hold state only; no rule
 * about prices, times or progress is enforced here. Each one lists its fields in VisitFields for
 * the JSON visitor, and the outer records reach their nested ones through that same visitor.
 */
#pragma once
#include <string>
#include <vector>

#include "core/RecordFields.h"
#include "data/saves/ServerPlayerItem.h"

namespace game {

// The saved state of the offers, the shop, the castle and the van.

struct ServerPlayerOfferInfo {
    std::string Id;   // "id-offer-..."
    int StartTime = 0;
    int PurchasedTimes = 0;
    int LastSpecialShowTime = 0;
    int StartBattlesCount = 0;
    int StartCompletedOrdersCount = 0;
    bool IsFullPrice = false;

    // Key and member are paired by hand. Five of these fields are ints, so a key given the wrong
    // int member would still compile and would store one value under another's name.
    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Id", s.Id);
        v("StartTime", s.StartTime);
        v("PurchasedTimes", s.PurchasedTimes);
        v("LastSpecialShowTime", s.LastSpecialShowTime);
        v("StartBattlesCount", s.StartBattlesCount);
        v("StartCompletedOrdersCount", s.StartCompletedOrdersCount);
        v("IsFullPrice", s.IsFullPrice);
    }
    bool operator==(const ServerPlayerOfferInfo&) const = default;
};

// The three lists share one record type, so an entry can go from one to another unchanged. The
// type does not stop the same Id from standing in two lists.
struct ServerPlayerOffersInfo {
    std::vector<ServerPlayerOfferInfo> PreparingOffers;
    std::vector<ServerPlayerOfferInfo> ActiveOffers;
    std::vector<ServerPlayerOfferInfo> FinishedOffers;
    std::string LastShowedSpecialOfferIdOnStartup;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("PreparingOffers", s.PreparingOffers);
        v("ActiveOffers", s.ActiveOffers);
        v("FinishedOffers", s.FinishedOffers);
        v("LastShowedSpecialOfferIdOnStartup", s.LastShowedSpecialOfferIdOnStartup);
    }
    bool operator==(const ServerPlayerOffersInfo&) const = default;
};

struct ServerPlayerShopInfo {
    int FreeItemCurIndex = 0;
    std::vector<int> FreeItemsQueue;
    int FreeItemsLastBuyTime = 0;
    int OrderSlotPrice = 0;   // the shop writes 25 when it holds 0

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("FreeItemCurIndex", s.FreeItemCurIndex);
        v("FreeItemsQueue", s.FreeItemsQueue);
        v("FreeItemsLastBuyTime", s.FreeItemsLastBuyTime);
        v("OrderSlotPrice", s.OrderSlotPrice);
    }
    bool operator==(const ServerPlayerShopInfo&) const = default;
};

struct ServerPlayerCastleRepairPhaseInfo {
    std::vector<ServerPlayerItem> UsedItems;   // items already given to the phase

    template <class S, class V> static void VisitFields(S& s, V& v) { v("UsedItems", s.UsedItems); }
    // Compares whole items, including their UnknownClassJson, which VisitFields does not visit.
    bool operator==(const ServerPlayerCastleRepairPhaseInfo&) const = default;
};

struct ServerPlayerCastleInfo {
    bool Unlocked = false;
    // A new record has 0 here while RepairPhases is empty, so 0 does not prove that a phase
    // exists.
    int ActivePhaseIndex = 0;
    std::vector<ServerPlayerCastleRepairPhaseInfo> RepairPhases;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Unlocked", s.Unlocked);
        v("ActivePhaseIndex", s.ActivePhaseIndex);
        v("RepairPhases", s.RepairPhases);
    }
    bool operator==(const ServerPlayerCastleInfo&) const = default;
};

struct ServerPlayerVanInfo {
    bool Unlocked = false;
    int Level = 0;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("Unlocked", s.Unlocked);
        v("Level", s.Level);
    }
    bool operator==(const ServerPlayerVanInfo&) const = default;
};

} // namespace game
